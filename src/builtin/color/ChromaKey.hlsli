// The chroma key's constants and its keying of one pixel from its difference from the
// key. The includer declares the source: a texture in the pixel forms (ChromaKeyMap.hlsli),
// a storage image in the compute one. Each function works out every case and selects its
// result, with no early return: see PixelRows.hlsli.
#include "ColorMath.hlsli"
#include "KeyDifference.hlsli"
cbuffer Constants : register(b0)
{
    float keyH; // hue of the key / pi
    float keyS; // saturation of the key, at least 0.001
    float lenH;
    float lenS;
    float keyU;
    float keyV;
    int range; // edge erosion in pixels
    float divie; // 1 / (2 range + 1)^2
    float correct; // 1: take the key's spill out of partly keyed pixels
    float transparent; // 0: partly keyed pixels fade by their saturation distance
    float2 keyDirection; // cos and sin of the key's hue
    float2 rangeDirection; // cos and sin of the hue range's half width
};

// The compute shaders for a key with neither correction define KEY_CORRECTIONS 0: a
// pixel then only fades by its keep value, and neither its saturation distance nor its
// spill-corrected colour is worked out, which a software GPU would do for every pixel
// before selecting the result.
#ifndef KEY_CORRECTIONS
#define KEY_CORRECTIONS 1
#endif

// d: the pixel's keyDifference (saturation distance, U, V, keep); c: the source pixel.
float4 keyPixel(float4 c, float4 d, float keep)
{
#if KEY_CORRECTIONS
    keep *= min(max(d.x, transparent), 1);
    const float k = d.x * correct;
    const float y = luma(c.rgb) * (1 / c.a);
    const float2 key = float2(keyU, keyV);
    const float2 uv = clamp((d.yz - key) * (1 / k) + key, -0.5, 0.5);
    const float4 corrected = float4(yccToRgb(float3(y, uv)) * c.a, c.a);
    return (k >= 0.001 && k < 1 ? corrected : c) * keep;
#else
    return c * keep;
#endif
}

// The difference of a source pixel from the key; none for a transparent one.
float4 differenceOf(float4 c)
{
    const float4 d = keyDifference(c.rgb * (1 / c.a), keyDirection, rangeDirection, keyS, lenS);
    return c.a < 0.001 ? float4(0, 0, 0, 0) : d;
}

// The key with a hard edge: no pixel needs its neighbours, so the difference is worked
// out here rather than read from a map.
float4 keyPlain(float4 c)
{
    const float4 d = differenceOf(c);
    return d.w < 0.001 ? float4(0, 0, 0, 0) : keyPixel(c, d, d.w);
}
