// The light bloom's box blur along one axis: the sum of the 2 range + 1 texels around
// the pixel, those outside the image counting as 0, times divive.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int range;
    float divive;
};

float4 bloomBox(float4 pos, int2 axis)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const int2 p = int2(pos.xy);
    float4 sum = float4(0, 0, 0, 0);
    for (int i = -range; i <= range; ++i) {
        const int2 q = p + axis * i;
        if (all(q >= 0) && all(q < size))
            sum += source.Load(int3(q, 0));
    }
    return sum * divive;
}
