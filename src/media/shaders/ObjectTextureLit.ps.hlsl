// Textured object with depth, transparency and normals.
#include "ObjectLit.hlsli"
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1, float3 normal : NORMAL0,
    float s : TEXCOORD2, bool front : SV_IsFrontFace) : SV_Target
{
    float4 c = flatColourOrDiscard(fetchTexture(texture0, smp, uv), a, frameBuffer.Load(int3(pos.xy, 0)));
    if (!litLayers(pos, c, normal, s, front))
        discard;
    return c;
}
