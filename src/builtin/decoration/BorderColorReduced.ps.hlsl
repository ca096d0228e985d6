// The border in its colour, from the reduced image.
#include "Border.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return color * reducedCoverage(pos); }
