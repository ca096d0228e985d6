// The luminance key of LuminanceKey.hlsli for working-format images.
#include "../common/PixelRows.hlsli"
#include "LuminanceKey.hlsli"

float4 pixelAt(int2 p) { return luminanceKeyed(source[p]); }
