// Average of `step` texels of the row starting at x * step + offset.
#include "BoxAverage.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return boxAverage(pos, int2(1, 0)); }
