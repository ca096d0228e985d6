// Colour edges: the summed gradient magnitudes of Y, Cb and Cr.
#define MAGNITUDE colorMagnitude
#include "Edge.hlsli"
