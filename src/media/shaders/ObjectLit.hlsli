// Shared part of the lit object programs: the frame and work buffers, and the depth
// layers written together with the surface normal and shine the lighting pass reads.
#include "ObjectDepth.hlsli"
RWTexture2D<float4> normalBuffer : register(u4);
RWTexture2D<float4> normalTransparentBuffer : register(u5);

// Keeps c in the depth layers and records the normal (turned towards the viewer on a
// back face) and shine s beside it; false when the fragment is hidden. c comes back
// scaled where the soft depth test scales it, as the unlit depth programs draw it.
bool litLayers(float4 pos, inout float4 c, float3 normal, float s, bool front)
{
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
    return drawn;
}
