// Pulls each colour toward its neighbours by the small differences only: a difference
// counts fully up to limit and fades to nothing at twice limit, so edges stay hard. The
// form for working-format images, as a compute pass.
//
// The squares of nearby pixels overlap almost wholly: so each thread works out COLUMNS ×
// ROWS pixels, reads every source row its squares touch once, COLUMNS + 2 × RANGE texels
// wide, and adds each row to the sums of every pixel whose square holds it. A pixel then
// costs (COLUMNS + 2 RANGE)(ROWS + 2 RANGE) / (COLUMNS × ROWS) + 1 texel reads instead of
// (2 RANGE + 1)², and what is left is the arithmetic on each difference. A wider or
// taller block holds more sums than fit in registers and comes out slower. Each range
// has its own shader (RANGE defined before this file is included) so the loops over the
// square have fixed bounds. Reads are kept inside the image, as the pixel form does: the
// storage image reads 0 outside it.
#define COLUMNS 8
#define ROWS 2
#define SPAN (COLUMNS + 2 * RANGE)
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
cbuffer Constants : register(b0)
{
    int range; // RANGE
    float level;
    float limit;
};

// The difference d as it counts: d up to limit, falling to 0 at twice limit, and never
// more than bound (the smaller alpha), with the sign of d. Worked out on |d| and the sign
// put back, the fewest operations per difference.
float3 counted(float3 d, float bound)
{
    const float3 a = abs(d);
    const float3 g = max(min(min(a, 2 * limit - a), bound), 0);
    return asfloat(asuint(g) | (asuint(d) & 0x80000000u));
}

[numthreads(16, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 last = int2(w, h) - 1;
    const int x0 = int(id.x) * COLUMNS, y0 = int(id.y) * ROWS;
    if (x0 > last.x || y0 > last.y)
        return;
    int columns[SPAN];
    [unroll] for (int i = 0; i < SPAN; ++i)
        columns[i] = clamp(x0 - RANGE + i, 0, last.x);
    // Pixels past the right or bottom edge repeat the last column or row; they are not written.
    float4 c[ROWS][COLUMNS];
    float3 sum[ROWS][COLUMNS];
    [unroll] for (int k = 0; k < ROWS; ++k)
        [unroll] for (int i = 0; i < COLUMNS; ++i) {
            c[k][i] = source[int2(columns[RANGE + i], min(y0 + k, last.y))];
            sum[k][i] = 0;
        }
    [unroll] for (int j = -RANGE; j < ROWS + RANGE; ++j) {
        float4 n[SPAN];
        const int y = clamp(y0 + j, 0, last.y);
        [unroll] for (int i = 0; i < SPAN; ++i)
            n[i] = source[int2(columns[i], y)];
        [unroll] for (int k = 0; k < ROWS; ++k)
            if (j - k >= -RANGE && j - k <= RANGE)
                [unroll] for (int i = 0; i < COLUMNS; ++i)
                    [unroll] for (int t = 0; t <= 2 * RANGE; ++t)
                        if (j != k || t != RANGE) // the centre's own difference is 0
                            sum[k][i] += counted(n[i + t].rgb - c[k][i].rgb, min(n[i + t].a, c[k][i].a));
    }
    [unroll] for (int k = 0; k < ROWS; ++k)
        [unroll] for (int i = 0; i < COLUMNS; ++i)
            if (y0 + k <= last.y && x0 + i <= last.x)
                target[int2(x0 + i, y0 + k)]
                    = c[k][i].a < 0.001 ? c[k][i] : float4(c[k][i].rgb + level * sum[k][i], c[k][i].a);
}
