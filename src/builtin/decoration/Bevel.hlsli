// Shades the inner edge of the opaque area as if raised: the alpha ahead of the pixel
// along the light's direction minus the alpha behind it lightens or darkens its colour.
// The includer defines alphaAt(q, size), the source's alpha at the position q truncated
// toward zero, 0 outside the image.
cbuffer Constants : register(b0)
{
    float2 step;
    float depth;
    int sampleNum;
};

float alphaAt(float2 q, int2 size);

// The source pixel c at the pixel p of an image of the given size, shaded.
float4 bevelled(float4 c, int2 p, int2 size)
{
    const float2 centre = float2(p) + 0.5;
    float t = 0;
    for (int i = 1; i <= sampleNum; ++i)
        t += alphaAt(centre + i * step, size) - alphaAt(centre - i * step, size);
    return c.a < 0.001 ? c : float4(saturate(c.rgb / c.a + t * depth) * c.a, c.a);
}
