// Premultiplied to straight alpha.
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    // A fully transparent texel has no colour to recover: it stays 0.
    return c.a > 0 ? float4(c.rgb / c.a, c.a) : float4(0, 0, 0, 0);
}
