// The noise field multiplied into a working-format image (see Noise.ps.hlsl).
#include "../common/PixelRows.hlsli"
Texture2D field : register(t0);
#include "Noise.hlsli"

float4 pixelAt(int2 p)
{
    const float4 c = source[p];
    const float n = field.Load(int3(p, 0)).r;
    const float a = level > 1 ? (2 - level) * n : 1 - level * (1 - n);
    return brightnessOnly != 0 ? float4(c.rgb * a, c.a) : c * a;
}
