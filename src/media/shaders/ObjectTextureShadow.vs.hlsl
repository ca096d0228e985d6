// Shadow-map pass of textured objects: position × lightProjection.
#include "Object.hlsli"
cbuffer LightProjection : register(b1) { float4x4 lightProjection; };
struct Out { float4 pos : SV_Position; float2 uv : TEXCOORD0; float alpha : TEXCOORD1; };
Out main(float4 position : POSITION, float2 uv : TEXUV, float vertexAlpha : COLOR)
{
    Out o;
    o.pos = mul(float4(position.xyz, 1), lightProjection);
    o.uv = uv;
    o.alpha = vertexAlpha * alpha;
    return o;
}
