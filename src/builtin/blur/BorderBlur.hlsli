// The border blur's passes share the scratch constants: the horizontal and vertical
// ranges and one over their window lengths.
Texture2D source : register(t0);
Texture2D blurred : register(t1);
cbuffer Constants : register(b0)
{
    int2 range;
    float2 divive;
};

// Colour 0 and the average alpha of the 2r + 1 texels along the axis; outside counts 0.
float4 alphaBox(float4 pos, int2 axis)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const int2 p = int2(pos.xy);
    const int r = dot(range, axis);
    float sum = 0;
    for (int i = -r; i <= r; ++i) {
        const int2 q = p + axis * i;
        if (all(q >= 0) && all(q < size))
            sum += source.Load(int3(q, 0)).a;
    }
    return float4(0, 0, 0, sum * dot(divive, float2(axis)));
}
