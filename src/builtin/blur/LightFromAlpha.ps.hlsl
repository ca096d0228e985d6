// The light colour at the level, as strong as the source's alpha: the box-averaged alpha
// gives the light inside or the glow around the opaque area.
#include "Light.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return color * level * source.Load(int3(pos.xy, 0)).a; }
