// Halving both sides of a working-format image: each pixel is the mean of the 2 × 2
// texels it covers, as the filtered resize gives at exactly 2:1. A compute pass reads the
// four texels straight from the storage image, with no filtering to work out, and each
// thread writes ROWS pixels of one column so its set-up is shared.
#define ROWS 8
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    target.GetDimensions(w, h);
    const int x = int(id.x), y0 = int(id.y) * ROWS;
    if (x >= int(w))
        return;
    [unroll] for (int k = 0; k < ROWS; ++k) {
        const int y = y0 + k;
        if (y < int(h)) {
            const int2 s = int2(2 * x, 2 * y);
            target[int2(x, y)] = ((source[s] + source[s + int2(1, 0)]) + (source[s + int2(0, 1)] + source[s + int2(1, 1)])) * 0.25;
        }
    }
}
