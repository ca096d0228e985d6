// Textured objects: position × projection, texture coordinate, vertex alpha × alpha.
#include "Object.hlsli"
struct Out { float4 pos : SV_Position; float2 uv : TEXCOORD0; float alpha : TEXCOORD1; };
Out main(float4 position : POSITION, float2 uv : TEXUV, float vertexAlpha : COLOR)
{
    Out o;
    o.pos = mul(float4(position.xyz, 1), projection);
    o.uv = uv;
    o.alpha = vertexAlpha * alpha;
    return o;
}
