// The vertical alpha box of the border blur.
#include "BorderBlur.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return alphaBox(pos, int2(0, 1)); }
