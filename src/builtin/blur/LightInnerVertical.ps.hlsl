// The inner light's vertical box over the alpha, centred on the pixel, in the light colour.
#include "Light.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return color * divive * boxSum(int2(pos.xy), int2(0, 1), -range, range).a; }
