// The colour range conversion with its edge worn away by the converted pixels around.
#include "ColorChangeMap.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target { return convertEroded(int2(pos.xy), range); }
