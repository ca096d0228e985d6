// The blends of the single-pixel compute shaders: c = source, d = destination.
float4 blendPixel(int blend, float4 c, float4 d)
{
    switch (blend) {
    case 0: return c + d * (1 - c.a);
    case 1: return float4(d.rgb * c.a + c.rgb, c.a) + d * (1 - c.a);
    case 2: return float4(d.rgb * c.a - c.rgb, c.a) + d * (1 - c.a);
    case 3: return float4(d.rgb * c.rgb, c.a) + d * (1 - c.a);
    default: return c;
    }
}
