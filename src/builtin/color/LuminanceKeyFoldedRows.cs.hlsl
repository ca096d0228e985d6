// The luminance key of LuminanceKey.hlsli for working-format images, in the form of a
// slope on the distance from the reference.
#define FOLDED true
#define STEPPED false
#include "../common/PixelRows.hlsli"
#include "LuminanceKey.hlsli"

float4 pixelAt(int2 p) { return luminanceKeyed(source[p]); }
