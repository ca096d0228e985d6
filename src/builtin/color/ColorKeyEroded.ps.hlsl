// The source times the mask worn away by the keyed pixels in the square around
// (outside the image counts as keyed).
#include "ColorKey.hlsli"
Texture2D source : register(t0);
Texture2D rows : register(t1);

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    rows.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const float m = rows.Load(int3(p, 0)).a;
    if (m < 0.001)
        return float4(0, 0, 0, 0);
    float sum = 0;
    for (int y = max(p.y - range, 0); y <= min(p.y + range, int(h) - 1); ++y)
        sum += rows.Load(int3(p.x, y, 0)).r;
    return source.Load(int3(p, 0)) * max(0, (sum * m * divie - 1) * range + 1);
}
