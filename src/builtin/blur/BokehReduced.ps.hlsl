// The figure convolution over a reduced image, sampled between its texels.
#include "Bokeh.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 start = (floor(pos.xy) + 0.5) * ratio + offset;
    float4 sum = float4(0, 0, 0, 0);
    float weights = 0;
    for (int j = 0; j < sampleNum; ++j) {
        const float y = start.y - (j + 1) * step.y;
        for (int i = 0; i < sampleNum; ++i) {
            const float w = mask.Load(int3(i, j, 0)).a;
            sum += w * source.SampleLevel(linearSampler, float2(start.x + i * step.x, y), 0);
            weights += w;
        }
    }
    return weights > 0 ? sum / weights : float4(0, 0, 0, 0);
}
