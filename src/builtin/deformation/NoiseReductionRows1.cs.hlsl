// Noise reduction over the 3 × 3 square.
#define RANGE 1
#include "NoiseReductionRows.hlsli"
