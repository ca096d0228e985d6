// The texel times a factor.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float alpha; };
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(pos.xy, 0)) * alpha; }
