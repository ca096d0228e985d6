// The colour range conversion with the default erosion of one pixel and no colour
// correction, for working-format images.
#define COLOUR_CORRECTION 0
#include "ErodedRows.hlsli"
#include "ColorChange.hlsli"

float4 erodedPixel(float4 c, float4 d, float keep) { return convertPremultiplied(c, keep); }
