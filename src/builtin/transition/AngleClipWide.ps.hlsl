// Cuts a sector of a half turn or more away around a centre: the union of the two
// half-planes.
#include "AngleClip.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float3 d = sectorDistances(pos);
    return keptPixel(pos, smooth((range + min(d.x, d.y)) / (2 * range)) * smooth((limit + d.z) / limit));
}
