// The colour kept, alpha set to 1.
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target { return float4(source.Load(int3(pos.xy, 0)).rgb, 1); }
