// The frame line: a band `len` wide at the edge of a rectangle `dist` from the centre in
// each direction, with corners rounded by `radius`; inside the band the source shows.
Texture2D source : register(t0);
Texture2D pattern : register(t1);
cbuffer Constants : register(b0)
{
    float4 color;
    float2 center;
    float2 offset;
    float2 dist;
    float radius;
    float len;
};

// The distance from the rectangle's edge, inward.
float edgeDistance(float2 p)
{
    const float2 d = dist - abs(p - center);
    float D = min(d.x, d.y);
    const float2 e = d - radius;
    if (e.x < 0 && e.y < 0)
        D = min(radius - length(e), D);
    return D;
}

float4 frameLine(float4 pos, float4 band)
{
    const float2 p = floor(pos.xy) + 0.5;
    const float D = edgeDistance(p);
    if (D < 0)
        return float4(0, 0, 0, 0);
    if (D < len)
        return band * min(D, 1);
    const float w = min(D - len, 1);
    uint sw, sh;
    source.GetDimensions(sw, sh);
    // Truncated toward zero, as the source's texel index.
    const int2 q = int2(p + offset);
    const float4 s = (all(q >= 0) && all(q < int2(sw, sh))) ? source.Load(int3(q, 0)) : float4(0, 0, 0, 0);
    return s * w + band * min(len, 1) * (1 - w);
}
