// Shades the inner edge of the opaque area as if raised: the alpha ahead of the pixel
// along the light's direction minus the alpha behind it lightens or darkens its colour.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 step;
    float depth;
    int sampleNum;
};

// Positions truncate toward zero; outside the image the alpha is 0.
float alphaAt(float2 q, int2 size)
{
    const int2 p = int2(q);
    return (all(p >= 0) && all(p < size)) ? source.Load(int3(p, 0)).a : 0;
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const float4 c = source.Load(int3(int2(pos.xy), 0));
    if (c.a < 0.001)
        return c;
    const float2 p = floor(pos.xy) + 0.5;
    float t = 0;
    for (int i = 1; i <= sampleNum; ++i)
        t += alphaAt(p + i * step, size) - alphaAt(p - i * step, size);
    return float4(saturate(c.rgb / c.a + t * depth) * c.a, c.a);
}
