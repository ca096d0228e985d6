// Pulls each colour toward its neighbours by the small differences only: a difference
// counts fully up to limit and fades to nothing at twice limit, so edges stay hard. The
// form for images the compute form cannot write (NoiseReductionRows.hlsli).
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int range;
    float level;
    float limit;
};
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const float4 c = source.Load(int3(p, 0));
    if (c.a < 0.001)
        return c;
    float3 sum = 0;
    for (int j = -range; j <= range; ++j)
        for (int i = -range; i <= range; ++i) {
            const float4 n = source.Load(int3(clamp(p + int2(i, j), int2(0, 0), int2(w, h) - 1), 0));
            const float3 d = n.rgb - c.rgb;
            const float3 a = abs(d);
            const float3 g = min(max(a - 2 * max(a - limit, 0), 0), min(n.a, c.a));
            sum += sign(d) * g;
        }
    return float4(c.rgb + level * sum, c.a);
}
