// The translucent layer's colour where it lies in front of the opaque depth.
RWTexture2D<float> depthBuffer : register(u1);
RWTexture2D<float4> transparentBuffer : register(u2);
RWTexture2D<float> transparentDepthBuffer : register(u3);
float4 main(float4 pos : SV_Position) : SV_Target
{
    int2 p = int2(pos.xy);
    if (transparentDepthBuffer[p] <= depthBuffer[p])
        discard;
    return transparentBuffer[p];
}
