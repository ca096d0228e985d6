// Textured flat object drawn at 1:1 or magnified in a blend mode that the target's blend
// unit finishes: the program gives only the source term OBJECT_TERM(s, a), so the frame is
// not read. Transparent texels leave the frame alone, as in the general program.
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    float4 s = texture0.SampleLevel(smp, uv, 0);
    if (s.a < 0.001)
        discard;
    return OBJECT_TERM(s, a);
}
