// One streak of the glow: the light summed along a line through the pixel, forward over
// the whole length and backward over the length times stepRatio, the taps weighted by a
// smooth fall-off from the pixel.
Texture2D light : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset;
    float2 step;
    float stepRatio;
    int sampleNum;
};

// Outside the light image counts transparent.
float4 lightAt(float2 q, int2 size)
{
    const int2 p = int2(floor(q));
    return (all(p >= 0) && all(p < size)) ? light.Load(int3(p, 0)) : float4(0, 0, 0, 0);
}

// Taps i and -i, each weighted S((n - i) / n); the weight goes to weights.
float4 pair(float2 q, float2 forward, float2 back, int i, float perStep, int2 size, inout float weights)
{
    const float t = 1 - i * perStep;
    const float k = t * t * (3 - 2 * t);
    weights += 2 * k;
    return (lightAt(q + i * forward, size) + lightAt(q + i * back, size)) * k;
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    light.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const float2 q = floor(pos.xy) + 0.5 + offset;
    const float perStep = 1.0 / sampleNum;
    const float2 back = -step * stepRatio;
    // The pixel's own tap weighs 1.
    float4 sum = lightAt(q, size);
    float weights = 1;
    // Two pairs a turn: the loop's own bookkeeping costs a software rasteriser about as
    // much as a tap.
    int i = 1;
    for (; i + 1 < sampleNum; i += 2)
        sum += pair(q, step, back, i, perStep, size, weights) + pair(q, step, back, i + 1, perStep, size, weights);
    if (i < sampleNum)
        sum += pair(q, step, back, i, perStep, size, weights);
    return sum / weights;
}
