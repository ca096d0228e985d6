// The colour key: a pixel is keyed when its Y, U and V all lie within their ranges of
// the key's.
#include "ColorMath.hlsli"
cbuffer Constants : register(b0)
{
    float3 key;
    int range; // edge erosion in pixels
    float3 len;
    float divie; // 1 / (2 range + 1)^2
};

// 1 to keep the pixel, 0 to key it out. The conversion is linear, so the premultiplied
// colour's Y, U and V are compared with the key's and the ranges scaled by alpha, which
// for an alpha above 0 tells the same as the colour's own and divides nothing.
float keepOf(float4 c)
{
    // Selected rather than returned early (see PixelRows.hlsli).
    const float3 far = step(len * c.a, abs(rgbToYcc(c.rgb) - key * c.a));
    return c.a < 0.001 ? 0 : min(far.x + far.y + far.z, 1);
}
