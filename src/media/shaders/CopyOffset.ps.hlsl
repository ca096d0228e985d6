// The texel at the pixel moved by an offset.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { int2 offset; };
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(int2(pos.xy) + offset, 0)); }
