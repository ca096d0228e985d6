// A convolution with a figure: the source texels under the mask, each weighted by the
// mask's alpha, the mask's rows running upward from the pixel.
Texture2D source : register(t0);
Texture2D mask : register(t1);
SamplerState linearSampler : register(s0);
cbuffer Constants : register(b0)
{
    float2 offset;
    float2 step;
    float2 ratio;
    int sampleNum;
};

float4 bokehAt(float4 pos, bool clampEdge)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const float2 start = floor(pos.xy) + 0.5 + offset;
    float4 sum = float4(0, 0, 0, 0);
    float weights = 0;
    for (int j = 0; j < sampleNum; ++j)
        for (int i = 0; i < sampleNum; ++i) {
            const float w = mask.Load(int3(i, j, 0)).a;
            weights += w;
            int2 t = int2(float2(start.x + i, start.y - 1 - j)); // truncated toward zero
            if (clampEdge)
                t = clamp(t, int2(0, 0), size - 1);
            else if (any(t < 0) || any(t >= size))
                continue; // outside counts as transparent, its weight still counts
            sum += w * source.Load(int3(t, 0));
        }
    return weights > 0 ? sum / weights : float4(0, 0, 0, 0);
}
