// The sums of the mask along each row's (2 range + 1) window in r, the mask itself in a,
// so that the erosion's square sums in two passes whatever the range.
#include "ColorKey.hlsli"
Texture2D mask : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    mask.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    float sum = 0;
    for (int x = max(p.x - range, 0); x <= min(p.x + range, int(w) - 1); ++x)
        sum += mask.Load(int3(x, p.y, 0)).a;
    return float4(sum, 0, 0, mask.Load(int3(p, 0)).a);
}
