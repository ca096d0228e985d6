// Textured flat object drawn at 1:1 or magnified in the blend mode OBJECT_BLEND, fixed when
// the program is compiled so the rasteriser runs no mode switch.
#include "Object.hlsli"
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
Texture2D frameBuffer : register(t1);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    float4 s = texture0.SampleLevel(smp, uv, 0);
    if (s.a < 0.001)
        discard;
    return blendMode(OBJECT_BLEND, s, frameBuffer.Load(int3(pos.xy, 0)), a);
}
