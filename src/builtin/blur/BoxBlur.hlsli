// One box filter of 2 range + 1 taps along one axis, averaged by divive. The taps of a
// growing pass end at the output pixel, so the output is 2 range larger on that axis.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int width;
    int height;
    int range;
    float divive;
};

float4 boxAverage(float4 pos, int2 axis, bool grow, bool clampEdge)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const int2 p = int2(pos.xy);
    const int first = grow ? -2 * range : -range;
    float4 sum = float4(0, 0, 0, 0);
    for (int i = 0; i <= 2 * range; ++i) {
        int2 q = p + axis * (first + i);
        if (clampEdge)
            q = clamp(q, int2(0, 0), size - 1);
        else if (any(q < 0) || any(q >= size))
            continue; // texels outside the source are transparent black
        sum += source.Load(int3(q, 0));
    }
    return sum * divive;
}
