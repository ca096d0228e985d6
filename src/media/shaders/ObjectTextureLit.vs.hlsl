// Textured objects with normals: the normal normalised and turned by normalWorld.
#include "Object.hlsli"
struct Out { float4 pos : SV_Position; float2 uv : TEXCOORD0; float alpha : TEXCOORD1; float3 normal : NORMAL0; float shine : TEXCOORD2; };
Out main(float4 position : POSITION, float4 normal : NORMAL, float2 uv : TEXUV, float vertexAlpha : COLOR)
{
    Out o;
    o.pos = mul(float4(position.xyz, 1), projection);
    o.uv = uv;
    o.alpha = vertexAlpha * alpha;
    o.normal = mul(float4(normalize(normal.xyz), 0), normalWorld).xyz;
    o.shine = shine;
    return o;
}
