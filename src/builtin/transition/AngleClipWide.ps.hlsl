// Cuts a sector of a half turn or more away around a centre.
#include "AngleClip.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(int2(pos.xy), 0)) * wideShare(pos.xy); }
