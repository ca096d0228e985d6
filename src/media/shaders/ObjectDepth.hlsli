// Shared part of the object programs with depth: the frame and the work buffers.
#include "Object.hlsli"
Texture2D frameBuffer : register(t1);
RWTexture2D<float> depthBuffer : register(u1);
RWTexture2D<float4> transparentBuffer : register(u2);
RWTexture2D<float> transparentDepthBuffer : register(u3);

// c as the depth layers keep it; a fragment that leaves nothing in the frame ends here.
float4 depthLayersOrDiscard(float4 pos, float4 c)
{
    int layer;
    if (!depthLayers(int2(pos.xy), pos.z, c, depthBuffer, transparentBuffer, transparentDepthBuffer, layer))
        discard;
    return c;
}
