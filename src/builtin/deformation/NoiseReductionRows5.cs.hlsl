// Noise reduction over the 11 × 11 square.
#define RANGE 5
#include "NoiseReductionRows.hlsli"
