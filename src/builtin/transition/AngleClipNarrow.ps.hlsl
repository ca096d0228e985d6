// Cuts a sector narrower than a half turn away around a centre: the meeting of the two
// half-planes.
#include "AngleClip.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float3 d = sectorDistances(pos);
    return keptPixel(pos, 1 - smooth((range - max(d.x, d.y)) / (2 * range)) * smooth((limit - d.z) / limit));
}
