// The chroma key with a hard edge.
#include "ChromaKey.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 p = int3(pos.xy, 0);
    const float4 d = differenceMap.Load(p);
    if (d.w < 0.001)
        return float4(0, 0, 0, 0);
    return keyPixel(source.Load(p), d, d.w);
}
