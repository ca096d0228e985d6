// The border's coverage: a weighted sum of the alpha around the pixel, the weight
// falling off linearly with the distance over the range; the sum over `limit`, smoothed,
// is how much of the outline covers the pixel.
Texture2D source : register(t0);
Texture2D pattern : register(t1);
SamplerState linearSampler : register(s0);
cbuffer Constants : register(b0)
{
    float4 color;
    float2 offset;
    float2 step;
    float2 ratio;
    int range;
    float inverseRange;
    float limit;
};

float coverage(float sum)
{
    const float t = saturate(sum / limit);
    return t * t * (3 - 2 * t);
}

// Every texel within the range around the pixel moved by offset; outside counts 0.
float directCoverage(float4 pos)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const int2 q = int2(pos.xy) + int2(offset);
    float sum = 0;
    for (int dy = -range; dy <= range; ++dy)
        for (int dx = -range; dx <= range; ++dx) {
            const int2 t = q + int2(dx, dy);
            if (all(t >= 0) && all(t < size)) {
                const float weight = 1 - min((length(float2(dx, dy)) - 1) * inverseRange, 1);
                sum += source.Load(int3(t, 0)).a * weight;
            }
        }
    return coverage(sum);
}

// Taps `step` apart over a reduced image (or the full one), sampled with filtering.
float reducedCoverage(float4 pos)
{
    const float2 first = (floor(pos.xy) + 0.5) * ratio + offset;
    float sum = 0;
    for (int j = 0; j <= 2 * range; ++j)
        for (int i = 0; i <= 2 * range; ++i) {
            const float weight = 1 - min((length(float2(i - range, j - range)) - 0.5) * inverseRange, 1);
            sum += source.SampleLevel(linearSampler, first + float2(i, j) * step, 0).a * weight;
        }
    return coverage(sum);
}

// The pattern repeated from the output's top-left corner.
float4 patternAt(float4 pos)
{
    uint w, h;
    pattern.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const int2 p = int2(pos.xy) % size;
    return pattern.Load(int3(p, 0));
}
