// The box filter pass of its name.
#include "BoxBlur.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return boxAverage(pos, int2(1, 0), true, false); }
