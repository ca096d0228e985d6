// The displacement map's rotation: each corner of the pixel's cell turns about the map's
// centre by the angle its map value gives, and the pixel averages the source over the
// span of the turned corners.
#include "Displacement.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 q = pos.xy - 0.5 + offset;
    float4 corners[4];
    mapCorners(q, corners);
    const float2 cell[4] = { float2(0, 0), float2(1, 0), float2(0, 1), float2(1, 1) };
    float2 m = float2(1e30, 1e30), M = float2(-1e30, -1e30);
    for (int k = 0; k < 4; ++k) {
        const float phi = (corners[k].r - corners[k].a * 0.5) * len.x;
        const float2 p = q + cell[k];
        const float2 turned = float2(p.x * cos(phi) - p.y * sin(phi), p.x * sin(phi) + p.y * cos(phi)) - q - 0.5;
        m = min(m, turned);
        M = max(M, turned);
    }
    return footprint(pos.xy, m, M);
}
