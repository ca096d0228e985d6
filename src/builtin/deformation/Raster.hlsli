// The raster's pixel forms: each pixel sums its run of shifted texels.
Texture2D source : register(t0);
Texture2D random : register(t1);
#include "RasterWave.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
#if VERTICAL
    const int along = int(pos.y), row = int(pos.x), length = int(h);
#else
    const int along = int(pos.x), row = int(pos.y), length = int(w);
#endif
    const int2 shifts = shiftsOfRow(row);
    const int a = shifts.x, b = shifts.y;
    const int base = along + int(offset) - int(len);
    float4 sum = 0;
    for (int i = a; i <= b; ++i) {
        const int p = base + i;
        if (p < 0 || p >= length)
            continue;
#if VERTICAL
        sum += source.Load(int3(row, p, 0));
#else
        sum += source.Load(int3(p, row, 0));
#endif
    }
    return sum / (b - a + 1);
}
