// A zoom toward the centre: the plain average of N taps on the way from the pixel to it.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int sampleNum;
    float sampleStep;
    float2 center;
    float2 offset;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const float2 q = floor(pos.xy) + 0.5 + offset;
    float4 sum = float4(0, 0, 0, 0);
    for (int i = 0; i < sampleNum; ++i) {
        const int2 t = int2(q + i * sampleStep * (center - q)); // truncated toward zero
        if (all(t >= 0) && all(t < size))
            sum += source.Load(int3(t, 0));
    }
    return sum / sampleNum;
}
