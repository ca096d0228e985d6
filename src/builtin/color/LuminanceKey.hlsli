// Pixels made transparent by their brightness. Every mode is one formula, sign × (|d| or
// d) / range + bias, made a step at 0 where asked: the constants pick the mode, so no
// pixel runs a branch per mode, and hold sign / range as one factor, so no pixel
// divides by the range or checks it for 0.
#include "ColorMath.hlsli"
cbuffer Constants : register(b0)
{
    float offset; // reference luminance
    float scale; // sign / range; for a range of 0, sign × 1e30
    float bias;
    int folded; // 1: the distance |d| from the reference, 0: d itself
    int stepped; // 1: 1 where the formula is at least 0, else 0
};

// Selected rather than returned early (see PixelRows.hlsli).
float4 luminanceKeyed(float4 c)
{
    const float d = luma(c.rgb) * (1 / c.a) - offset;
    const float k = (folded != 0 ? abs(d) : d) * scale + bias;
    return c.a < 0.001 ? c : c * (stepped != 0 ? (k >= 0 ? 1 : 0) : saturate(k));
}
