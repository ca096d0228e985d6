// The colour range conversion with the default erosion of one pixel, its square unrolled.
#include "ColorChangeMap.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target { return convertEroded(int2(pos.xy), 1); }
