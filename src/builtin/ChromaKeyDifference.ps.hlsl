// How far each pixel's hue and saturation lie from the key: x the saturation distance,
// yz the pixel's chroma, w how much of the pixel to keep (0 inside the key's ranges,
// rising to 1 within an eighth outside them).
#include "ChromaKey.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float2 uv = rgbToYcc(c.rgb / c.a).yz;
    // A grey pixel has no hue: atan2 of (0, 0) is not defined on every GPU.
    const float h = (uv.x == 0 && uv.y == 0) ? 0 : atan2(uv.y, uv.x) / 3.14159265;
    const float s = length(uv);
    float dh = abs(h - keyH);
    if (dh >= 1)
        dh = 2 - dh;
    const float outside = max(dh - lenH, 0);
    const float x = max(abs(keyS - s) / keyS, 8 * outside);
    const float w = min(8 * (outside + max(abs(s - keyS) - lenS, 0)), 1);
    return float4(x, uv, w);
}
