// Keeps the side of the line towards which `direction` points: the premultiplied pixel
// is scaled by the share the cut keeps.
#include "LineClipCut.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    return source.Load(int3(int2(pos.xy), 0)) * halfPlaneShare(pos.xy);
}
