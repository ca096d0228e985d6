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

// The compute shaders fix the form by defining FOLDED and STEPPED as 0 or 1, so that no
// pixel works out the results of the form it does not take.
#ifndef FOLDED
#define FOLDED (folded != 0)
#endif
#ifndef STEPPED
#define STEPPED (stepped != 0)
#endif

// Selected rather than returned early (see PixelRows.hlsli). d comes first and is scaled
// after: at a range of 0 a pixel on the reference then has d = 0 exactly, the step itself.
float4 luminanceKeyed(float4 c)
{
    const float d = luma(c.rgb) * (1 / c.a) - offset;
    const float k = (FOLDED ? abs(d) : d) * scale + bias;
    return c.a < 0.001 ? c : c * (STEPPED ? (k >= 0 ? 1 : 0) : saturate(k));
}
