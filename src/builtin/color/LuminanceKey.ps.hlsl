// The luminance key of LuminanceKey.hlsli, a pixel a fragment.
#include "LuminanceKey.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target { return luminanceKeyed(source.Load(int3(pos.xy, 0))); }
