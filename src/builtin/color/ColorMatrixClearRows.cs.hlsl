// The colour matrix of ColorMatrix.hlsli for working-format images, keeping the clear
// pixels as they are.
#define KEEP_CLEAR true
#define CLAMP_TO_RANGE false
#include "../common/PixelRows.hlsli"
#include "ColorMatrix.hlsli"

float4 pixelAt(int2 p) { return colorMatrix(source[p]); }
