// Every component clamped to 0..1.
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target { return saturate(source.Load(int3(pos.xy, 0))); }
