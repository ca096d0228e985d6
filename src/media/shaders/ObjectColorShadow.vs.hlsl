// Shadow-map pass of coloured objects.
#include "Object.hlsli"
cbuffer LightProjection : register(b1) { float4x4 lightProjection; };
struct Out { float4 pos : SV_Position; float alpha : TEXCOORD1; };
Out main(float4 position : POSITION, float4 color : COLOR)
{
    Out o;
    o.pos = mul(float4(position.xyz, 1), lightProjection);
    o.alpha = color.a * alpha;
    return o;
}
