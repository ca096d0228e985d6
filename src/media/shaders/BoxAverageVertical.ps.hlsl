// Average of `step` texels of the column starting at y * step + offset.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { int step; int offset; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    int2 p = int2(pos.xy);
    float4 sum = 0;
    for (int i = 0; i < step; ++i)
        sum += source.Load(int3(p.x, clamp(p.y * step + offset + i, 0, int(h) - 1), 0));
    return sum / step;
}
