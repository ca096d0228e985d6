// A picture drawn into the object's image: sampled once where it is not shrunk much,
// else averaged over the pixel's footprint so that a shrunk picture does not shimmer.
// The luma forms give the picture's brightness in all four channels.
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);
cbuffer Constants : register(b0)
{
    float2 scale;
    float2 offset;
    int type;
};

float4 main(float4 pos
            : SV_Position)
    : SV_Target
{
    uint w, h;
    texture0.GetDimensions(w, h);
    const float2 size = float2(w, h);
    const float2 uv = ((floor(pos.xy) + 0.5) * scale + offset) / size;
    float4 c;
    if (abs(scale.x) < 1.05 && abs(scale.y) < 1.05) {
        c = texture0.SampleLevel(sampler0, uv, 0);
    } else {
        const int2 n = int2(min(trunc(abs(scale) * 0.5 + 1.5), 16));
        const float2 f = scale / size;
        const float2 spacing = f / float2(n);
        const float2 first = uv - f / 2 + spacing / 2;
        c = 0;
        for (int j = 0; j < n.y; ++j)
            for (int i = 0; i < n.x; ++i)
                c += texture0.SampleGrad(
                    sampler0, first + float2(i, j) * spacing, float2(spacing.x, 0), float2(0, spacing.y));
        c /= float(n.x * n.y);
    }
    if (type >= 3)
        return dot(c.rgb, float3(0.299, 0.587, 0.114)).xxxx;
    return c;
}
