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

// 1 to keep the pixel, 0 to key it out.
float keepOf(float4 c)
{
    // Selected rather than returned early (see PixelRows.hlsli).
    const float3 far = step(len, abs(rgbToYcc(c.rgb / c.a) - key));
    return c.a < 0.001 ? 0 : min(far.x + far.y + far.z, 1);
}
