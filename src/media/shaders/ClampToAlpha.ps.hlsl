// Every component clamped to 0..alpha.
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    return clamp(c, 0, c.a);
}
