// Unsharp masking: the colour moves away from the blurred copy, kept within the
// premultiplied range of the pixel's own alpha.
Texture2D source : register(t0);
Texture2D blurred : register(t1);
cbuffer Constants : register(b0) { float level; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 p = int3(int2(pos.xy), 0);
    const float4 c = source.Load(p);
    const float4 b = blurred.Load(p);
    return float4(min(max(c.rgb + level * (c.rgb - b.rgb), 0), c.a), c.a);
}
