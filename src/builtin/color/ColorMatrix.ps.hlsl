// The colour matrix of ColorMatrix.hlsli, a pixel a fragment.
#include "ColorMatrix.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target { return colorMatrix(source.Load(int3(pos.xy, 0))); }
