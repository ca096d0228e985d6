// Textured flat object in the normal blend, drawn first onto a frame that still holds only
// its background colour and covered by the object at every pixel: the colour beneath is
// the constant, so the frame is neither cleared before nor read, and the blend unit stays
// off. FETCH(uv) takes the object's sample as the general program would.
#include "Object.hlsli"
cbuffer Background : register(b1)
{
    float4 background; // premultiplied
};
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    float4 o = FETCH(uv) * a;
    return o + background * (1 - o.a);
}
