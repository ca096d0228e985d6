// The pixel forms of the frame line: the source and the pattern as textures.
#include "FrameLine.hlsli"
Texture2D source : register(t0);
Texture2D pattern : register(t1);

float4 frameLine(float4 pos, float4 band)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 p = int2(pos.xy);
    const int2 q = sourceTexelOf(p);
    const float4 s = (all(q >= 0) && all(q < int2(sw, sh))) ? source.Load(int3(q, 0)) : float4(0, 0, 0, 0);
    return frameLineOf(p, band, s);
}
