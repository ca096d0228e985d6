// Textured objects: position × projection, texture coordinate, vertex alpha × alpha.
#include "Object.hlsli"
TexturedVertex main(float4 position : POSITION, float2 uv : TEXUV, float vertexAlpha : COLOR)
{
    return texturedVertex(position, uv, vertexAlpha, projection);
}
