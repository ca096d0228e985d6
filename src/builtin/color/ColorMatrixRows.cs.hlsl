// The colour matrix of ColorMatrix.hlsli for working-format images.
#include "../common/PixelRows.hlsli"
#include "ColorMatrix.hlsli"

float4 pixelAt(int2 p) { return colorMatrix(source[p]); }
