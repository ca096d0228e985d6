// Copies one pixel of the image to another place of it, blended.
#include "PixelBlend.hlsli"
RWTexture2D<float4> dst : register(u0);
cbuffer Constants : register(b0) { int2 dstPos; int2 srcPos; int blend; };
[numthreads(1, 1, 1)]
void main() { dst[dstPos] = blendPixel(blend, dst[srcPos], dst[dstPos]); }
