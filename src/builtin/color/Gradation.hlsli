// The two-colour gradient of the gradation filter at a pixel: its constants and the
// gradient's colour at the pixel's centre. The includer declares the source.
#include "ColorMath.hlsli"
cbuffer Constants : register(b0)
{
    float4 col0;
    float4 col1;
    float2 offset; // from the pixel to the gradient's centre
    float2 direction;
    float range;
    int type; // 0 linear, 1 circle, 2 rectangle, 3 ridge
    float alpha; // strength
    int blend; // blend mode of the composite list, 0 the plain over
};

float smooth(float t)
{
    t = saturate(t);
    return t * t * (3 - 2 * t);
}

// centre: the pixel's centre in the image. Every shape's distance is worked out and the
// type's selected, with no branch: see PixelRows.hlsli.
float4 gradientAt(float2 centre)
{
    const float2 p = centre + offset;
    const float along = dot(p, direction);
    const float across = dot(p, float2(-direction.y, direction.x));
    const float x = type == 0 ? along + range / 2
        : type == 1           ? length(p)
        : type == 2           ? range - (abs(along) + abs(across))
                              : range - abs(along);
    const float s = smooth(ratio(x, range));
    const float f = type == 1 ? s : 1 - s;
    return col0 + f * (col1 - col0);
}

// The gradient's layer over the pixel c where c is opaque: c's alpha never changes.
float4 laidOver(float4 layer, float4 c) { return float4(layer.rgb * c.a + c.rgb * (1 - layer.a), c.a); }
