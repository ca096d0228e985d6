// Brightness edges: the gradient magnitude of the luma.
#include "Edge.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 gx, gy;
    float a;
    gradients(pos, gx, gy, a);
    const float3 y = float3(0.299, 0.587, 0.114);
    return edge(length(float2(dot(gx.rgb, y), dot(gy.rgb, y))), a);
}
