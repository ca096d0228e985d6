// Writes one colour at one pixel, blended with what is there.
#include "PixelBlend.hlsli"
RWTexture2D<float4> dst : register(u0);
cbuffer Constants : register(b0) { float4 color; int2 pos; int blend; };
[numthreads(1, 1, 1)]
void main() { dst[pos] = blendPixel(blend, color, dst[pos]); }
