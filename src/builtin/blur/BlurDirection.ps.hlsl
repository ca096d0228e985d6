// Taps along one direction from the pixel, forward by step and back by step × stepRatio,
// weighted 1 - i² / N² so the far taps fade out.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset;
    float2 step;
    float stepRatio;
    int sampleNum;
};

float4 tapAt(float2 q, int2 size)
{
    const int2 i = int2(q); // truncated toward zero
    if (any(i < 0) || any(i >= size))
        return float4(0, 0, 0, 0);
    return source.Load(int3(i, 0));
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const float2 s = floor(pos.xy) + 0.5 + offset;
    const float n2 = float(sampleNum) * float(sampleNum);
    float4 sum = tapAt(s, size);
    float weights = 1;
    for (int i = 1; i < sampleNum; ++i) {
        const float w = 1 - float(i * i) / n2;
        sum += w * (tapAt(s + i * step, size) + tapAt(s - i * step * stepRatio, size));
        weights += 2 * w;
    }
    return sum / weights;
}
