// The half-plane cut for working-format images (see PixelRows.hlsli).
#include "../common/PixelRows.hlsli"
#include "LineClipCut.hlsli"

float4 pixelAt(int2 p) { return source[p] * halfPlaneShare(float2(p) + 0.5); }
