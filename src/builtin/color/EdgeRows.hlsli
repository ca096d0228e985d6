// The edge filters' Prewitt gradients for working-format images, as a compute pass. A
// texel read costs far more than the arithmetic on it, and a pixel's 3 × 3 neighbourhood
// overlaps its neighbours' almost wholly: so each thread works out COLUMNS pixels side by
// side on ROWS rows, sliding a window of three rows down the strip. A pixel then costs
// (COLUMNS + 2) × (ROWS + 2) / (COLUMNS × ROWS), under two, texel reads instead of nine.
// Reads are kept inside the image, as the pixel form does. MAGNITUDE names the edge
// measure of EdgeCommon.hlsli.
#include "EdgeCommon.hlsli"
#define COLUMNS 4
#define ROWS 8
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);

[numthreads(16, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 last = int2(w, h) - 1;
    const int x0 = int(id.x) * COLUMNS, y0 = int(id.y) * ROWS;
    if (x0 > last.x || y0 > last.y)
        return;
    int columns[COLUMNS + 2];
    [unroll] for (int i = 0; i < COLUMNS + 2; ++i)
        columns[i] = clamp(x0 - 1 + i, 0, last.x);
    float4 above[COLUMNS + 2], row[COLUMNS + 2], below[COLUMNS + 2];
    [unroll] for (int i = 0; i < COLUMNS + 2; ++i) {
        above[i] = source[int2(columns[i], max(y0 - 1, 0))];
        row[i] = source[int2(columns[i], y0)];
    }
    for (int k = 0; k < ROWS; ++k) {
        const int y = y0 + k;
        if (y > last.y)
            break;
        const int yBelow = min(y + 1, last.y);
        [unroll] for (int i = 0; i < COLUMNS + 2; ++i)
            below[i] = source[int2(columns[i], yBelow)];
        [unroll] for (int j = 0; j < COLUMNS; ++j) {
            const float4 gx = (above[j + 2] - above[j]) + (row[j + 2] - row[j]) + (below[j + 2] - below[j]);
            const float4 gy = (below[j] - above[j]) + (below[j + 1] - above[j + 1]) + (below[j + 2] - above[j + 2]);
            if (x0 + j <= last.x)
                target[int2(x0 + j, y)] = edge(MAGNITUDE(gx, gy), row[j + 1].a);
        }
        [unroll] for (int i = 0; i < COLUMNS + 2; ++i) {
            above[i] = row[i];
            row[i] = below[i];
        }
    }
}
