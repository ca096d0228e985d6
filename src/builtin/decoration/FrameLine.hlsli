// The frame line: a band `len` wide at the edge of a rectangle `dist` from the centre in
// each direction, with corners rounded by `radius`; inside the band the source shows.
// The includer declares the source and the pattern: textures in the pixel forms, a
// storage image and a texture in the compute ones.
cbuffer Constants : register(b0)
{
    float4 color;
    float2 center;
    float2 offset;
    float2 dist;
    float radius;
    float len;
};

// Each function works out every case and selects its result, with no early return: see
// PixelRows.hlsli.

// The distance from the rectangle's edge, inward.
float edgeDistance(float2 p)
{
    const float2 d = dist - abs(p - center);
    const float D = min(d.x, d.y);
    const float2 e = d - radius;
    return e.x < 0 && e.y < 0 ? min(radius - length(e), D) : D;
}

// The source's texel under the output pixel p, truncated toward zero.
int2 sourceTexelOf(int2 p) { return int2(float2(p) + 0.5 + offset); }

// The output pixel p in the band's colour, given the source texel s under it (0 outside
// the source).
float4 frameLineOf(int2 p, float4 band, float4 s)
{
    const float D = edgeDistance(float2(p) + 0.5);
    const float w = min(D - len, 1);
    const float4 inside = s * w + band * min(len, 1) * (1 - w);
    return D < 0 ? float4(0, 0, 0, 0) : (D < len ? band * min(D, 1) : inside);
}
