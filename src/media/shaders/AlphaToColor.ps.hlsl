// The texel's alpha times a colour.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float4 color; };
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(pos.xy, 0)).a * color; }
