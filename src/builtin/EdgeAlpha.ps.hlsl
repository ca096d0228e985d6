// Alpha edges: the gradient magnitude of the alpha.
#include "Edge.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 gx, gy;
    float a;
    gradients(pos, gx, gy, a);
    return edge(length(float2(gx.a, gy.a)), a);
}
