// Deinterlace.ps.hlsl for working-format images, ROWS rows of a column per thread: each
// row is read once for the pixels above, on and below it, so a pixel costs
// (ROWS + 2) / ROWS texel reads instead of three. Reads go through the storage image,
// far cheaper here than a texture fetch, and keep inside the image themselves (the
// storage image reads 0 outside it). Each type has its own shader (TYPE defined before
// this file is included), and a thread's first row is even (ROWS is): so which rows are
// kept and which rebuilt is fixed when the shader is made, with no branch per pixel.
#define ROWS 8
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);

// Row k of the thread's rows.
float4 rebuilt(float4 above, float4 c, float4 below, int k)
{
    if (TYPE == 2)
        return (2 * c + above + below) / 4;
    if ((k & 1) != TYPE)
        return (above + below) / 2;
    return c;
}

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int x = int(id.x), y0 = int(id.y) * ROWS, last = int(h) - 1;
    if (x >= int(w) || y0 > last)
        return;
    // Rows clamped to the image; rows past the bottom are read but not written.
    float4 above = source[int2(x, max(y0 - 1, 0))];
    float4 c = source[int2(x, y0)];
    [unroll] for (int k = 0; k < ROWS; ++k) {
        const int y = y0 + k;
        const float4 below = source[int2(x, min(y + 1, last))];
        if (y <= last)
            target[int2(x, y)] = rebuilt(above, c, below, k);
        above = c;
        c = below;
    }
}
