// The noise field multiplied into a working-format image (see Noise.ps.hlsl). A thread
// at the bottom edge works out rows below the image too (see PixelRows.hlsli); its read
// of the field is kept inside the field, since not every driver answers a texture read
// past the edge with 0.
#include "../common/PixelRows.hlsli"
Texture2D field : register(t0);
#include "Noise.hlsli"

float4 pixelAt(int2 p)
{
    uint w, h;
    field.GetDimensions(w, h);
    const float4 c = source[p];
    const float n = field.Load(int3(min(p, int2(w, h) - 1), 0)).r;
    const float a = level > 1 ? (2 - level) * n : 1 - level * (1 - n);
    return brightnessOnly != 0 ? float4(c.rgb * a, c.a) : c * a;
}
