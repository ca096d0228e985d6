// The displacement map's move and zoom: the map's red and green less half its alpha (a
// premultiplied 0.5 moves nothing) give the shift of each corner of the pixel's cell, and
// the pixel averages the source over the span those shifts cover. The zoom scales the
// shift by the distance from the map's centre.
#include "Displacement.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 q = pos.xy - 0.5 + offset;
    float4 corners[4];
    mapCorners(q, corners);
    float2 m = float2(1e30, 1e30), M = float2(-1e30, -1e30);
    for (int k = 0; k < 4; ++k) {
        float2 shift = (corners[k].rg - corners[k].a * 0.5) * len;
        if (type == 1)
            shift *= q;
        m = min(m, shift);
        M = max(M, shift);
    }
    return footprint(pos.xy, m, M);
}
