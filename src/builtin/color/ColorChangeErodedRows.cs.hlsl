// The colour range conversion with the default erosion of one pixel, for working-format
// images: the differences are worked out as the window slides, with no map.
#include "ErodedRows.hlsli"
#include "ColorChange.hlsli"

float4 erodedPixel(float4 c, float4 d, float keep)
{
    return c.a < 0.001 ? float4(0, 0, 0, 0) : convertPixel(c, c.rgb * (1 / c.a), d, keep);
}
