// Textured flat object drawn at 1:1 or magnified in multiply mode, finished by the
// target's blend unit: the frame's colour is scaled by s × a + (1 - s.a × a).
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    float4 s = texture0.SampleLevel(smp, uv, 0);
    if (s.a < 0.001)
        discard;
    return float4(s.rgb * a + (1 - s.a * a), s.a * a);
}
