// Noise reduction over the 9 × 9 square.
#define RANGE 4
#include "NoiseReductionRows.hlsli"
