// Textured object, flat.
#include "Object.hlsli"
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
Texture2D frameBuffer : register(t1);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    return flatColourOrDiscard(fetchTexture(texture0, smp, uv), a, frameBuffer.Load(int3(pos.xy, 0)));
}
