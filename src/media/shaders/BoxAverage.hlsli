// Average of `step` texels along axis (1, 0: a row; 0, 1: a column), starting at the
// output pixel's position on that axis times step plus offset; past the source's edges
// the edge texel repeats.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { int step; int offset; };

float4 boxAverage(float4 pos, int2 axis)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const int2 start = p + axis * (p * (step - 1) + offset);
    float4 sum = 0;
    for (int i = 0; i < step; ++i)
        sum += source.Load(int3(clamp(start + axis * i, int2(0, 0), int2(w, h) - 1), 0));
    return sum / step;
}
