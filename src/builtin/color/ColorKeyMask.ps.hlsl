// The colour key's mask: alpha 1 where the pixel is kept.
#include "ColorKey.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    return float4(0, 0, 0, keepOf(source.Load(int3(pos.xy, 0))));
}
