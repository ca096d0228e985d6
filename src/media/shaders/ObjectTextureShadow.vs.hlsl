// Shadow-map pass of textured objects: position × lightProjection.
#include "Object.hlsli"
cbuffer LightProjection : register(b1) { float4x4 lightProjection; };
TexturedVertex main(float4 position : POSITION, float2 uv : TEXUV, float vertexAlpha : COLOR)
{
    return texturedVertex(position, uv, vertexAlpha, lightProjection);
}
