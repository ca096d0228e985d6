// Textured object with depth, transparency and normals.
#include "Object.hlsli"
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
Texture2D frameBuffer : register(t1);
RWTexture2D<float> depthBuffer : register(u1);
RWTexture2D<float4> transparentBuffer : register(u2);
RWTexture2D<float> transparentDepthBuffer : register(u3);
RWTexture2D<float4> normalBuffer : register(u4);
RWTexture2D<float4> normalTransparentBuffer : register(u5);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1, float3 normal : NORMAL0,
    float s : TEXCOORD2, bool front : SV_IsFrontFace) : SV_Target
{
    bool discarded;
    float4 c = flatColour(fetchTexture(texture0, smp, uv), a, frameBuffer.Load(int3(pos.xy, 0)), discarded);
    if (discarded)
        discard;
    int2 p = int2(pos.xy);
    float4 record = float4(front ? normal : -normal, s);
    int layer;
    bool drawn = depthLayers(p, pos.z, c, depthBuffer, transparentBuffer, transparentDepthBuffer, layer);
    if (layer == 1)
        normalTransparentBuffer[p] = record;
    if (layer >= 2)
        normalBuffer[p] = record;
    if (layer == 3)
        normalTransparentBuffer[p] = float4(0, 0, 0, -1);
    if (!drawn)
        discard;
    return c;
}
