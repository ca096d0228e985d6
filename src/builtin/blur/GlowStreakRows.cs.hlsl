// One streak of the glow: the light summed along a line through the pixel, forward over
// the whole length and backward over the length times stepRatio, the taps weighted by a
// smooth fall-off from the pixel. A software rasteriser spends nearly all of the glow's
// time in these taps, so the light is read as a storage image, which it reads faster than
// a texture, and it has a transparent border of one texel: a tap beyond the image is
// clamped onto that border instead of being tested. Each streak after the first is added
// onto the glow the earlier ones wrote, as the additive blend adds it; the first writes
// the glow without reading it.
#include "../common/PixelRows.hlsli"

cbuffer Constants : register(b0)
{
    // Where the glow's pixel (0, 0) lies in the bordered light.
    float2 offset;
    float2 step;
    float stepRatio;
    int sampleNum;
    // The furthest position inside the bordered light: its size less half a texel.
    float2 limit;
    // 1: the glow holds the earlier streaks.
    int adding;
};

float4 lightAt(float2 q)
{
    // Clamped at or above 0, the conversion floors.
    return source[int2(clamp(q, 0, limit))];
}

// Taps i and -i, each weighted S((n - i) / n); the weight goes to weights.
float4 pair(float2 q, float2 forward, float2 back, int i, float perStep, inout float weights)
{
    const float t = 1 - i * perStep;
    const float k = t * t * (3 - 2 * t);
    weights += 2 * k;
    return (lightAt(q + i * forward) + lightAt(q + i * back)) * k;
}

// The value as a 16-bit float target holds it when a draw blends into it: the rasteriser
// cuts a float to the format's 11 significant bits, rounding towards zero. Stored so, the
// glow keeps the pixels it had when each streak was blended onto it. (Below the format's
// smallest normal value, 2^-14, this keeps a few bits more.)
float4 heldAsBlended(float4 v) { return asfloat(asuint(v) & 0xffffe000u); }

float4 pixelAt(int2 p)
{
    const float2 q = float2(p) + 0.5 + offset;
    const float perStep = 1.0 / sampleNum;
    const float2 back = -step * stepRatio;
    // The pixel's own tap weighs 1.
    float4 sum = lightAt(q);
    float weights = 1;
    // Two pairs a turn: the loop's own bookkeeping costs a software rasteriser about as
    // much as a tap.
    int i = 1;
    for (; i + 1 < sampleNum; i += 2)
        sum += pair(q, step, back, i, perStep, weights) + pair(q, step, back, i + 1, perStep, weights);
    if (i < sampleNum)
        sum += pair(q, step, back, i, perStep, weights);
    const float4 streak = sum / weights;
    if (adding == 0)
        return heldAsBlended(streak);
    const float4 glow = target[p];
    return heldAsBlended(float4(glow.rgb + streak.rgb, streak.a + glow.a * (1 - streak.a)));
}
