// Coloured objects with normals.
#include "Object.hlsli"
struct Out { float4 pos : SV_Position; float4 color : COLOR0; float3 normal : NORMAL0; float shine : TEXCOORD2; };
Out main(float4 position : POSITION, float4 normal : NORMAL, float4 color : COLOR)
{
    Out o;
    o.pos = mul(float4(position.xyz, 1), projection);
    o.color = float4(color.rgb * color.a, color.a) * alpha;
    o.normal = mul(float4(normalize(normal.xyz), 0), normalWorld).xyz;
    o.shine = shine;
    return o;
}
