// The light filter's box sums along one axis, over a window that either ends at the
// pixel (the glow, which grows the image) or is centred on it (the inner light).
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float4 color;
    int range;
    float divive;
};

// The texel at p; transparent outside the image.
float4 texelAt(int2 p)
{
    uint w, h;
    source.GetDimensions(w, h);
    return (all(p >= 0) && all(p < int2(w, h))) ? source.Load(int3(p, 0)) : float4(0, 0, 0, 0);
}

// Sum of the texels p + axis × i for i = first .. last.
float4 boxSum(int2 p, int2 axis, int first, int last)
{
    float4 sum = 0;
    for (int i = first; i <= last; ++i)
        sum += texelAt(p + axis * i);
    return sum;
}
