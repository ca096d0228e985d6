// Coloured objects: colour premultiplied and scaled by the object alpha.
#include "Object.hlsli"
struct Out { float4 pos : SV_Position; float4 color : COLOR0; };
Out main(float4 position : POSITION, float4 color : COLOR)
{
    Out o;
    o.pos = mul(float4(position.xyz, 1), projection);
    o.color = float4(color.rgb * color.a, color.a) * alpha;
    return o;
}
