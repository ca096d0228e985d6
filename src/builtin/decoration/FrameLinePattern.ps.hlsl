// The frame line filled with the pattern, repeated from the output's top-left corner.
#include "FrameLinePixel.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    pattern.GetDimensions(w, h);
    return frameLine(pos, pattern.Load(int3(int2(pos.xy) % int2(w, h), 0)));
}
