// Noise reduction over the 17 × 17 square.
#define RANGE 8
#include "NoiseReductionRows.hlsli"
