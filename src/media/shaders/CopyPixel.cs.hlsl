// Copies one pixel of another image into this one, blended.
#include "PixelBlend.hlsli"
RWTexture2D<float4> dst : register(u0);
RWTexture2D<float4> src : register(u1);
cbuffer Constants : register(b0) { int2 dstPos; int2 srcPos; int blend; };
[numthreads(1, 1, 1)]
void main() { dst[dstPos] = blendPixel(blend, src[srcPos], dst[dstPos]); }
