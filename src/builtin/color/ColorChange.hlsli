// The colour range conversion: pixels near the before colour (their keyDifference from
// it) take the after colour's chroma and a luminance scaled towards it. The includer
// declares the source: a texture in the pixel forms, a storage image in the compute ones.
#include "ColorMath.hlsli"
#include "KeyDifference.hlsli"
cbuffer Constants : register(b0)
{
    float afterY;
    float afterU;
    float afterV;
    float beforeY; // at least 0.001
    float beforeU;
    float beforeV;
    int range;
    float divie;
    float correct;
    float unused0, unused1, unused2;
    // The chroma key's hue and saturation ranges around the before colour.
    float keyH;
    float keyS;
    float lenH;
    float lenS;
    float2 keyDirection; // cos and sin of the before colour's hue
    float2 rangeDirection; // cos and sin of the hue range's half width
};

// Each of these works out every case and selects its result, with no early return: see
// PixelRows.hlsli.

// The compute shaders for a conversion without the colour correction define
// COLOUR_CORRECTION 0: a pixel's chroma is then its own, and neither its saturation
// distance nor its corrected chroma is worked out, which a software GPU would do for
// every pixel before selecting the result.
#ifndef COLOUR_CORRECTION
#define COLOUR_CORRECTION 1
#endif

// c: the source pixel, rgb its un-premultiplied colour; d: its keyDifference.
float4 convertPixel(float4 c, float3 rgb, float4 d, float keep)
{
    const float y = luma(rgb);
#if COLOUR_CORRECTION
    const float k = d.x * correct;
    const float2 before = float2(beforeU, beforeV);
    const float2 corrected = clamp((d.yz - before) * (1 / k) + before, -0.5, 0.5);
    const float2 uv = k > 0 && k < 1 ? corrected : d.yz;
#else
    const float2 uv = d.yz;
#endif
    const float2 after = float2(afterU, afterV);
    const float yk = y * afterY / max(y, beforeY);
    return float4(yccToRgb(float3(yk + keep * (y - yk), after + keep * (uv - after))) * c.a, c.a);
}

#if COLOUR_CORRECTION
// The difference of a source pixel from the before colour; none for a transparent one.
float4 differenceOf(float4 c)
{
    const float4 d = keyDifference(c.rgb * (1 / c.a), keyDirection, rangeDirection, keyS, lenS);
    return c.a < 0.001 ? float4(0, 0, 0, 0) : d;
}
#else
// Without the correction the eroded conversion needs only the keep values of the pixels
// around, and convertPremultiplied takes a pixel's chroma from the pixel: the difference
// holds the keep value alone, and the sliding window carries one number a pixel. The
// keep value comes from the un-premultiplied colour as ever: a grey's chroma rounds to
// exactly 0 there, and its hue counts as 0, which the premultiplied colour's need not.
float4 differenceOf(float4 c)
{
    const float keep = keyDifference(c.rgb * (1 / c.a), keyDirection, rangeDirection, keyS, lenS).w;
    return float4(0, 0, 0, c.a < 0.001 ? 0 : keep);
}

// convertPixel without the correction, on the premultiplied colour: Y, U and V are linear
// in the colour, so the after colour's are premultiplied instead, and the luminance's
// scale, y × afterY / max(y, beforeY), becomes the lesser of y × afterY / beforeY and
// afterY, which divides nothing per pixel.
float4 convertPremultiplied(float4 c, float keep)
{
    const float3 ycc = rgbToYcc(c.rgb);
    const float yk = min(ycc.x * (afterY / beforeY), afterY * c.a);
    const float2 after = float2(afterU, afterV) * c.a;
    const float3 rgb = yccToRgb(float3(yk + keep * (ycc.x - yk), after + keep * (ycc.yz - after)));
    return c.a < 0.001 ? float4(0, 0, 0, 0) : float4(rgb, c.a);
}
#endif

// The conversion with a hard edge: no pixel needs its neighbours, so the difference is
// worked out here rather than read from a map.
float4 convertPlain(float4 c)
{
    const float3 rgb = c.rgb * (1 / c.a);
    const float4 d = keyDifference(rgb, keyDirection, rangeDirection, keyS, lenS);
    return c.a < 0.001 ? float4(0, 0, 0, 0) : convertPixel(c, rgb, d, d.w);
}
