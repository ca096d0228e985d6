// Colour edges: the summed gradient magnitudes of Y, Cb and Cr, for working-format images.
#define MAGNITUDE colorMagnitude
#include "EdgeRows.hlsli"
