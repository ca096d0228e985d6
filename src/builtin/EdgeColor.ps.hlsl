// Colour edges: the summed gradient magnitudes of Y, Cb and Cr.
#include "Edge.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 gx, gy;
    float a;
    gradients(pos, gx, gy, a);
    const float3 y = float3(0.299, 0.587, 0.114), cb = float3(-0.169, -0.331, 0.5), cr = float3(0.5, -0.419, -0.081);
    const float m = length(float2(dot(gx.rgb, y), dot(gy.rgb, y))) + length(float2(dot(gx.rgb, cb), dot(gy.rgb, cb)))
        + length(float2(dot(gx.rgb, cr), dot(gy.rgb, cr)));
    return edge(m, a);
}
