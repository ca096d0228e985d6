// The colour matrix of ColorMatrix.hlsli for working-format images, with neither the
// clear pixels kept nor the clamp.
#define KEEP_CLEAR false
#define CLAMP_TO_RANGE false
#include "../common/PixelRows.hlsli"
#include "ColorMatrix.hlsli"

float4 pixelAt(int2 p) { return colorMatrix(source[p]); }
