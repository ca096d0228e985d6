// Average of `step` texels of the column starting at y * step + offset.
#include "BoxAverage.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return boxAverage(pos, int2(0, 1)); }
