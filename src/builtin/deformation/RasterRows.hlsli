// The raster's compute forms, for working-format images: each thread writes 8 pixels one
// after another along a row (a column for the vertical forms), and the 64 threads of a
// group lie along the same row. The row's run of shifts, worked out once a thread, is
// then the same for every thread of the group, and each next pixel's sum takes one texel
// off and adds one instead of summing its whole run.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
Texture2D random : register(t0);
#include "RasterWave.hlsli"

// The source's texel at `along` on the row; 0 outside the row.
float4 texelOf(int along, int row, int length)
{
    const int p = clamp(along, 0, length - 1);
#if VERTICAL
    const float4 t = source[int2(row, p)];
#else
    const float4 t = source[int2(p, row)];
#endif
    return along >= 0 && along < length ? t : float4(0, 0, 0, 0);
}

#define RUN 8

#if VERTICAL
[numthreads(1, 64, 1)]
#else
[numthreads(64, 1, 1)]
#endif
void main(uint3 id : SV_DispatchThreadID)
{
    uint tw, th, sw, sh;
    target.GetDimensions(tw, th);
    source.GetDimensions(sw, sh);
#if VERTICAL
    const int row = int(id.x), first = int(id.y) * RUN, length = int(sh), alongEnd = int(th), rows = int(tw);
#else
    const int row = int(id.y), first = int(id.x) * RUN, length = int(sw), alongEnd = int(tw), rows = int(th);
#endif
    if (row >= rows)
        return;
    const int2 shifts = shiftsOfRow(row);
    const int a = shifts.x, b = shifts.y;
    const int base = first + int(offset) - int(len);
    float4 sum = 0;
    for (int i = a; i <= b; ++i)
        sum += texelOf(base + i, row, length);
    [unroll] for (int k = 0; k < RUN; ++k) {
        const int along = first + k;
        if (along < alongEnd) {
#if VERTICAL
            target[int2(row, along)] = sum / (b - a + 1);
#else
            target[int2(along, row)] = sum / (b - a + 1);
#endif
        }
        sum += texelOf(base + k + b + 1, row, length) - texelOf(base + k + a, row, length);
    }
}
