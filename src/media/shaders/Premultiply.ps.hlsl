// Straight alpha to premultiplied.
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    return float4(c.rgb * c.a, c.a);
}
