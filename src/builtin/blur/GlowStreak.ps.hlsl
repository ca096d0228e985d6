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

float falloff(int i)
{
    const float t = float(sampleNum - i) / sampleNum;
    return t * t * (3 - 2 * t);
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    light.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const float2 q = floor(pos.xy) + 0.5 + offset;
    float4 sum = 0;
    float weights = 0;
    for (int i = 0; i < sampleNum; ++i) {
        const float k = falloff(i);
        sum += lightAt(q + i * step, size) * k;
        weights += k;
        if (i > 0) {
            sum += lightAt(q - i * step * stepRatio, size) * k;
            weights += k;
        }
    }
    return sum / weights;
}
