// The border in its colour, from the full-size image.
#include "Border.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return color * directCoverage(pos); }
