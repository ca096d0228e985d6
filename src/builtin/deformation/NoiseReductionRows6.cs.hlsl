// Noise reduction over the 13 × 13 square.
#define RANGE 6
#include "NoiseReductionRows.hlsli"
