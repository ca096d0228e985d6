// One tap of a footprint grid. A point outside the image is not read at all and counts
// as transparent black, the same as the transparent border would give, so a grid that
// a strong deformation throws far off the image never reads past its edges.
float4 footprintTap(Texture2D source, SamplerState smp, float2 xy, float2 size, float2 gradientX, float2 gradientY)
{
    if (any(xy < 0) || any(xy > size))
        return float4(0, 0, 0, 0);
    return source.SampleGrad(smp, xy / size, gradientX, gradientY);
}
