// Noise reduction over the 15 × 15 square.
#define RANGE 7
#include "NoiseReductionRows.hlsli"
