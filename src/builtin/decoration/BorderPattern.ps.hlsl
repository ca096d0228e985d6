// The border filled with the pattern, from the full-size image.
#include "Border.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return patternAt(pos) * directCoverage(pos); }
