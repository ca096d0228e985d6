// The narrow sector cut for working-format images (see PixelRows.hlsli).
#include "../common/PixelRows.hlsli"
#include "AngleClip.hlsli"

float4 pixelAt(int2 p) { return source[p] * narrowShare(float2(p) + 0.5); }
