// The chroma key with a hard edge, in one pass: no pixel needs its neighbours, so the
// difference from the key is worked out here rather than read from a map.
#include "ChromaKey.hlsli"
#include "KeyDifference.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float4 d = keyDifference(c.rgb / c.a, keyH, keyS, lenH, lenS);
    if (d.w < 0.001)
        return float4(0, 0, 0, 0);
    return keyPixel(c, d, d.w);
}
