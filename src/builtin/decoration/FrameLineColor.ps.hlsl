// The frame line in its colour.
#include "FrameLinePixel.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return frameLine(pos, color); }
