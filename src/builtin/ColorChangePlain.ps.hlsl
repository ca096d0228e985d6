// The colour range conversion with a hard edge, in one pass: no pixel needs its
// neighbours, so the difference from the before colour is worked out here rather than
// read from a map.
#include "ColorChange.hlsli"
#include "KeyDifference.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float3 rgb = c.rgb / c.a;
    const float4 d = keyDifference(rgb, keyH, keyS, lenH, lenS);
    return convertPixel(c, rgb, d, d.w);
}
