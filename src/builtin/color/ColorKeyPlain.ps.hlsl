// The colour key with a hard edge, in one pass.
#include "ColorKey.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    return c * keepOf(c);
}
