// The border filled with the pattern, sampling the full-size image at the reduced taps.
#include "Border.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return patternAt(pos) * reducedCoverage(pos); }
