// rgb = (ln(rgb) - 1) * baseInverse, alpha kept (base-2 form).
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float baseInverse; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    // A colour whose weights all fell outside the source (0 here) is black, not minus infinity.
    return float4(max((log2(c.rgb) * 0.693147 - 1) * baseInverse, 0), c.a);
}
