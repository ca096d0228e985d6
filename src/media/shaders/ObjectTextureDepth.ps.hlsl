// Textured object with depth and transparency.
#include "Object.hlsli"
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
Texture2D frameBuffer : register(t1);
RWTexture2D<float> depthBuffer : register(u1);
RWTexture2D<float4> transparentBuffer : register(u2);
RWTexture2D<float> transparentDepthBuffer : register(u3);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    bool discarded;
    float4 c = flatColour(fetchTexture(texture0, smp, uv), a, frameBuffer.Load(int3(pos.xy, 0)), discarded);
    if (discarded)
        discard;
    int layer;
    if (!depthLayers(int2(pos.xy), pos.z, c, depthBuffer, transparentBuffer, transparentDepthBuffer, layer))
        discard;
    return c;
}
