// rgb = (ln(rgb) - 1) * baseInverse, alpha kept (base-2 form).
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float baseInverse; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    // A colour whose weights all fell outside the source (0 here) is black: its logarithm,
    // minus infinity, would turn into not-a-number when the image is blended.
    return float4(c.rgb > 0 ? (log2(c.rgb) * 0.693147 - 1) * baseInverse : 0, c.a);
}
