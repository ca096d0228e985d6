// Lighting and shadowing of the lit scene from the normal and depth records.
// The 48-byte light record; pos is spelled as three floats because it starts at
// byte 4, where GL blocks cannot place a vector.
struct Light { int type; float posX; float posY; float posZ; float4 col; float range; float depth; float2 dummy; };
Texture2D normalBuffer : register(t0);
Texture2D depthBuffer : register(t1);
Texture2D shadow0 : register(t2);
Texture2D shadow1 : register(t3);
Texture2D shadow2 : register(t4);
Texture2D shadow3 : register(t5);
Texture2D shadow4 : register(t6);
Texture2D shadow5 : register(t7);
Texture2D shadow6 : register(t8);
Texture2D shadow7 : register(t9);
SamplerState smp : register(s0);
cbuffer Lights : register(b0) { float4x4 projection[8]; Light source[8]; int lightNum; float ambientR; float ambientG; float ambientB; };

float2 moments(int i, float2 uv)
{
    static const float weights[5] = {1, 4, 6, 4, 1};
    float2 sum = 0;
    uint w, h;
    shadow0.GetDimensions(w, h);
    float2 texel = 1.0 / float2(w, h);
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            float2 at = uv + float2(x, y) * texel;
            float2 m;
            switch (i) {
            case 0: m = shadow0.SampleLevel(smp, at, 0).rg; break;
            case 1: m = shadow1.SampleLevel(smp, at, 0).rg; break;
            case 2: m = shadow2.SampleLevel(smp, at, 0).rg; break;
            case 3: m = shadow3.SampleLevel(smp, at, 0).rg; break;
            case 4: m = shadow4.SampleLevel(smp, at, 0).rg; break;
            case 5: m = shadow5.SampleLevel(smp, at, 0).rg; break;
            case 6: m = shadow6.SampleLevel(smp, at, 0).rg; break;
            default: m = shadow7.SampleLevel(smp, at, 0).rg; break;
            }
            sum += m * weights[x + 2] * weights[y + 2] / 256;
        }
    }
    return sum;
}

float4 main(float4 pos : SV_Position, float3 view : NORMAL0) : SV_Target
{
    int3 p = int3(pos.xy, 0);
    float4 record = normalBuffer.Load(p);
    if (record.w < 0)
        discard;
    float3 n = normalize(record.xyz);
    float a = (1 - record.w) * (1 - record.w);
    float a2 = a * a;
    float depth = depthBuffer.Load(p).r;
    float3 v = normalize(view);
    float4 result = float4(ambientR, ambientG, ambientB, 0);
    for (int i = 0; i < min(lightNum, 8); ++i) {
        float3 L = float3(source[i].posX, source[i].posY, source[i].posZ);
        float4 c = source[i].col;
        float3 H = normalize(v + L);
        float F = 0.04 + 0.96 * pow(1 - saturate(dot(H, L)), 5);
        float NdotL = saturate(dot(n, L));
        float NdotH = saturate(dot(n, H));
        float NdotV = saturate(dot(n, v));
        float D = a2 / pow(NdotH * NdotH * (a2 - 1) + 1, 2);
        float Vis = 0.5 / (NdotL * sqrt(NdotV * NdotV * (1 - a2) + a2) + NdotV * sqrt(NdotL * NdotL * (1 - a2) + a2) + 0.00001);
        float4 contribution = (D * Vis * F + (1 - F)) * c * NdotL;
        if (source[i].type == 1) {
            result += contribution;
        } else if (source[i].type == 2) {
            float4 projected = mul(float4(pos.x, pos.y, depth, 1), projection[i]);
            projected /= projected.w;
            float2 uv = projected.xy * 0.5 + 0.5;
            float2 m = moments(i, uv);
            float z = projected.z;
            float factor = 1;
            if (z >= m.x) {
                float variance = saturate(m.y - m.x * m.x + 0.0001);
                factor = variance / (variance + (z - m.x) * (z - m.x));
            }
            result += contribution * factor;
        }
    }
    return result;
}
