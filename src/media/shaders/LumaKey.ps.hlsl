// Alpha from the darkness of the sampled image, eased with smoothstep; colour 0.
Texture2D source : register(t0);
SamplerState smp : register(s0);
cbuffer Constants : register(b0) { float limitMin; float limitMax; float2 scale; };
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 c = source.Sample(smp, (uv - 0.5) * scale + 0.5);
    float luma = dot(c.rgb, float3(0.299, 0.587, 0.114));
    float k = saturate(((1 - luma) - limitMin) / (limitMax - limitMin));
    return float4(0, 0, 0, k * k * (3 - 2 * k));
}
