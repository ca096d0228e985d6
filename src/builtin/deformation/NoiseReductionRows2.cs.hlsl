// Noise reduction over the 5 × 5 square.
#define RANGE 2
#include "NoiseReductionRows.hlsli"
