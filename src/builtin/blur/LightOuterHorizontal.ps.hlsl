// The glow's horizontal box over the colour, ending at the pixel.
#include "Light.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return divive * boxSum(int2(pos.xy), int2(1, 0), -2 * range, 0); }
