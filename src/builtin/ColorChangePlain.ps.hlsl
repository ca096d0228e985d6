// The colour range conversion with a hard edge.
#include "ColorChange.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 p = int3(pos.xy, 0);
    const float4 c = source.Load(p);
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float4 d = differenceMap.Load(p);
    return convertPixel(c, d, d.w);
}
