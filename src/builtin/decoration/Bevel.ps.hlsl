// The bevel as a pixel pass.
Texture2D source : register(t0);
#include "Bevel.hlsli"

float alphaAt(float2 q, int2 size)
{
    const int2 p = int2(q);
    return (all(p >= 0) && all(p < size)) ? source.Load(int3(p, 0)).a : 0;
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    return bevelled(source.Load(int3(int2(pos.xy), 0)), int2(pos.xy), int2(w, h));
}
