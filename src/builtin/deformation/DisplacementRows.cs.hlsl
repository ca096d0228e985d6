// The displacement map's move and zoom (Displacement.ps.hlsl) for working-format images
// and a map that is not turned, as a compute pass. The map is read at the corners of each
// pixel's cell, and with the map not turned the cells of neighbouring pixels share their
// corners: so each thread works out COLUMNS × ROWS pixels and reads each corner of its
// block once, (COLUMNS + 1)(ROWS + 1) / (COLUMNS × ROWS) map samples a pixel instead of 4.
#include "Displacement.hlsli"
#define COLUMNS 8
#define ROWS 4
RWTexture2D<float4> target : register(u0);

// The map's shift at the top-left corner of pixel p's cell: red and green less half the
// alpha, as the pixel form reads its first corner.
float2 cornerShift(int2 p)
{
    const float2 v = float2(p) + offset + 0.5;
    const float4 c = map.SampleLevel(border, (v - 0.5) * inverseMaskSize + 0.5, 0);
    return c.rg - c.a * 0.5;
}

[numthreads(16, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    target.GetDimensions(w, h);
    const int x0 = int(id.x) * COLUMNS, y0 = int(id.y) * ROWS;
    if (x0 >= int(w) || y0 >= int(h))
        return;
    float2 above[COLUMNS + 1], below[COLUMNS + 1];
    [unroll] for (int i = 0; i <= COLUMNS; ++i)
        above[i] = cornerShift(int2(x0 + i, y0));
    [unroll] for (int k = 0; k < ROWS; ++k) {
        const int y = y0 + k;
        if (y >= int(h))
            break;
        [unroll] for (int i = 0; i <= COLUMNS; ++i)
            below[i] = cornerShift(int2(x0 + i, y + 1));
        [unroll] for (int j = 0; j < COLUMNS; ++j) {
            const int x = x0 + j;
            if (x < int(w)) {
                const float2 q = float2(x, y) + offset;
                const float2 corners[4] = { above[j], above[j + 1], below[j], below[j + 1] };
                float2 m = float2(1e30, 1e30), M = float2(-1e30, -1e30);
                [unroll] for (int c = 0; c < 4; ++c) {
                    float2 shift = corners[c] * len;
                    if (type == 1)
                        shift *= q;
                    m = min(m, shift);
                    M = max(M, shift);
                }
                target[int2(x, y)] = footprint(float2(x, y) + 0.5, m, M);
            }
        }
        [unroll] for (int i = 0; i <= COLUMNS; ++i)
            above[i] = below[i];
    }
}
