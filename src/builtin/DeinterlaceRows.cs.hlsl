// Deinterlace.ps.hlsl for working-format images, four rows of a column per thread: the
// rows above and below each are read once for all four, so a pixel costs one and a half
// texel reads instead of three.
Texture2D source : register(t0);
RWTexture2D<float4> target : register(u0);
cbuffer Constants : register(b0) { int type; };

float4 rebuilt(float4 above, float4 c, float4 below, int y)
{
    if (type == 2)
        return (2 * c + above + below) / 4;
    if ((y & 1) != type)
        return (above + below) / 2;
    return c;
}

[numthreads(8, 8, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int x = int(id.x), y0 = int(id.y) * 4, last = int(h) - 1;
    if (x >= int(w) || y0 > last)
        return;
    // Rows clamped to the image; rows past the bottom are read but not written.
    const float4 r0 = source.Load(int3(x, max(y0 - 1, 0), 0));
    const float4 r1 = source.Load(int3(x, y0, 0));
    const float4 r2 = source.Load(int3(x, min(y0 + 1, last), 0));
    const float4 r3 = source.Load(int3(x, min(y0 + 2, last), 0));
    const float4 r4 = source.Load(int3(x, min(y0 + 3, last), 0));
    const float4 r5 = source.Load(int3(x, min(y0 + 4, last), 0));
    target[int2(x, y0)] = rebuilt(r0, r1, r2, y0);
    if (y0 + 1 <= last)
        target[int2(x, y0 + 1)] = rebuilt(r1, r2, r3, y0 + 1);
    if (y0 + 2 <= last)
        target[int2(x, y0 + 2)] = rebuilt(r2, r3, r4, y0 + 2);
    if (y0 + 3 <= last)
        target[int2(x, y0 + 3)] = rebuilt(r3, r4, r5, y0 + 3);
}
