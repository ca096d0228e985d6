// The colour range conversion with a hard edge, for working-format images.
#include "../common/PixelRows.hlsli"
#include "ColorChange.hlsli"

float4 pixelAt(int2 p) { return convertPlain(source[p]); }
