// The colour range conversion with a hard edge, in one pass.
#include "ColorChange.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target { return convertPlain(source.Load(int3(pos.xy, 0))); }
