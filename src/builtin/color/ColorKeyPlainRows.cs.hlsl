// The colour key with a hard edge for working-format images.
#include "../common/PixelRows.hlsli"
#include "ColorKey.hlsli"

float4 pixelAt(int2 p)
{
    const float4 c = source[p];
    return c * keepOf(c);
}
