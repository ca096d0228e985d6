// The compute forms of the frame line, for working-format images (see PixelRows.hlsli):
// the source as a storage image, the pattern as the texture t0. The output is larger than
// the source, so the read is kept inside it and its result dropped outside.
#include "../common/PixelRows.hlsli"
#include "FrameLine.hlsli"
Texture2D pattern : register(t0);

float4 frameLineAt(int2 p, float4 band)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 q = sourceTexelOf(p);
    const bool inside = all(q >= 0) && all(q < int2(sw, sh));
    const float4 s = source[clamp(q, int2(0, 0), int2(sw, sh) - 1)];
    return frameLineOf(p, band, inside ? s : float4(0, 0, 0, 0));
}
