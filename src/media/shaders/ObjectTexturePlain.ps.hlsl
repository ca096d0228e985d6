// Textured flat object, normal blend, drawn at 1:1 or magnified: one sample, no frame read.
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    return texture0.SampleLevel(smp, uv, 0) * a;
}
