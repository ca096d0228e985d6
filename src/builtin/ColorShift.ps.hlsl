// Two channels read from either side of the pixel along the shift, then mixed with the
// unshifted image by strength.
Texture2D source : register(t0);
SamplerState linearSampler : register(s0);
cbuffer Constants : register(b0)
{
    float2 inverseSize;
    float2 offset;
    float2 offsetR;
    float2 offsetG;
    float2 offsetB;
    float alpha;
    int mode; // 0: the shifted colours fade with the mean alpha, 1: they keep their strength
};

// The colour of a premultiplied texel at full alpha. Below 1 % alpha a texel counts as
// empty: there its colour would come from the filter's rounding of a transparent edge.
float straight(float value, float a) { return a >= 0.01 ? value / a : 0; }

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const float2 q = floor(pos.xy) + 0.5 + offset;
    const float2 uv = q * inverseSize;
    const float4 r = source.SampleLevel(linearSampler, uv + offsetR, 0);
    const float4 g = source.SampleLevel(linearSampler, uv + offsetG, 0);
    const float4 b = source.SampleLevel(linearSampler, uv + offsetB, 0);
    const float a = (r.a + g.a + b.a) / 3;
    const float4 shifted = mode == 0
        ? float4(straight(r.r, r.a) * a, straight(g.g, g.a) * a, straight(b.b, b.a) * a, a)
        : float4(r.r, g.g, b.b, a);
    const int2 t = int2(floor(q));
    const float4 o = all(t >= 0) && all(t < int2(sw, sh)) ? source.Load(int3(t, 0)) : float4(0, 0, 0, 0);
    return o + (shifted - o) * alpha;
}
