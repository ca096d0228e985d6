// The transparency of the vertically averaged alpha, as alpha: the backlight's columns,
// strongest where the opaque area ends.
#include "Light.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return float4(0, 0, 0, 1 - source.Load(int3(pos.xy, 0)).a); }
