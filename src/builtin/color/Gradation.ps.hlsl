// A two-colour gradient laid over the image by blend mode, where the image is opaque:
// the image's alpha, and so its outline, never changes.
#include "ColorMath.hlsli"
Texture2D source : register(t0);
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

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    const float2 p = pos.xy + offset;
    const float along = dot(p, direction);
    const float across = dot(p, float2(-direction.y, direction.x));
    float f;
    switch (type) {
    case 0: f = 1 - smooth(ratio(along + range / 2, range)); break;
    case 1: f = smooth(ratio(length(p), range)); break;
    case 2: f = 1 - smooth(ratio(range - (abs(along) + abs(across)), range)); break;
    default: f = 1 - smooth(ratio(range - abs(along), range)); break;
    }
    const float4 g = col0 + f * (col1 - col0);
    float4 layer;
    if (blend == 0) {
        layer = g * alpha;
    } else {
        if (g.a < 0.001)
            return c;
        layer = blendMode(blend, g, c, alpha);
    }
    return float4(layer.rgb * c.a + c.rgb * (1 - layer.a), c.a);
}
