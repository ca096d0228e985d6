// Scales by inverseRatio (source size / target size): one bilinear sample near
// 1:1, otherwise the average of a grid of samples over the pixel's footprint. At
// exactly 2:1 on an axis the grid's two samples fall on the centres of the two texels
// the footprint covers: one bilinear sample midway gives the same mean from half the
// texel reads.
Texture2D source : register(t0);
SamplerState smp : register(s0);
cbuffer Constants : register(b0) { float2 inverseRatio; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    float2 size = float2(w, h);
    float2 uv = pos.xy * inverseRatio / size;
    float2 r = abs(inverseRatio);
    if (r.x < 1.05 && r.y < 1.05)
        return source.SampleLevel(smp, uv, 0);
    int n = r.x == 2 ? 1 : int(min(r.x * 0.5 + 1.5, 16));
    int m = r.y == 2 ? 1 : int(min(r.y * 0.5 + 1.5, 16));
    float2 footprint = inverseRatio / size;
    float2 gridStep = footprint / float2(n, m);
    float2 start = uv - footprint * 0.5 + gridStep * 0.5;
    float4 sum = 0;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            sum += source.SampleGrad(smp, start + gridStep * float2(i, j), float2(gridStep.x, 0), float2(0, gridStep.y));
    return sum / (n * m);
}
