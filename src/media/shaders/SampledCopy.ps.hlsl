// The texture sampled at the texture coordinate.
Texture2D source : register(t0);
SamplerState smp : register(s0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return source.Sample(smp, uv); }
