// Noise reduction over the 7 × 7 square.
#define RANGE 3
#include "NoiseReductionRows.hlsli"
