// The border in its colour, from the row sums.
#include "Border.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return color * rowCoverage(pos); }
