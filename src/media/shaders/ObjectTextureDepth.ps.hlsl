// Textured object with depth and transparency.
#include "ObjectDepth.hlsli"
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    float4 c = flatColourOrDiscard(fetchTexture(texture0, smp, uv), a, frameBuffer.Load(int3(pos.xy, 0)));
    return depthLayersOrDiscard(pos, c);
}
