// The border's row sums for four distances at once, from the full-size image.
#include "Border.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return rowSums(pos); }
