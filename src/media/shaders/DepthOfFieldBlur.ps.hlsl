// Gathers "tex" over a disc whose radius is read from "blur".
Texture2D tex : register(t0);
Texture2D blur : register(t1);
SamplerState smp : register(s0);
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    tex.GetDimensions(w, h);
    float2 size = float2(w, h);
    float2 uv = pos.xy / size;
    float R = blur.Load(int3(pos.xy, 0)).r;
    float4 c = tex.SampleLevel(smp, uv, 0);
    if (R < 1.05)
        return c;
    int n = int(min(R * 0.5 + 1.5, 16));
    float limit = R > 64 ? 64 : 66;
    float half_ = n * 0.5;
    float gridStep = 2 * R / n;
    float4 sum = c * half_;
    float weights = half_;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            float2 offset = (float2(i, j) - (n - 1) * 0.5) * gridStep;
            float2 tapUv = (pos.xy + offset) / size;
            float r = blur.SampleLevel(smp, tapUv, 0).r;
            float weight = max(half_ - length(float2(i, j) - (n - 1) * 0.5), 0) * min(R, r);
            float4 sample_ = r <= limit ? tex.SampleGrad(smp, tapUv, float2(gridStep / size.x, 0), float2(0, gridStep / size.y)) : c;
            sum += sample_ * weight;
            weights += weight;
        }
    }
    return sum / weights;
}
