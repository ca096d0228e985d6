// The frame line filled with the pattern, for working-format images.
#include "FrameLineRows.hlsli"

float4 pixelAt(int2 p)
{
    uint w, h;
    pattern.GetDimensions(w, h);
    return frameLineAt(p, pattern.Load(int3(p % int2(w, h), 0)));
}
