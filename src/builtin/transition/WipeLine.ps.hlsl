// The horizontal and vertical wipes in one pass: the premultiplied pixel scaled by the
// line cut their mask would hold, or by what it leaves out when inverted, so no mask
// image is made.
#include "LineClip.hlsli"
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset; // minus the line's centre
    float2 direction; // the line's normal
    float length; // the width of the soft edge
    float inverted; // 1: keep what the cut leaves out
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float m = lineShare(pos.xy, offset, direction, length);
    return source.Load(int3(int2(pos.xy), 0)) * (inverted > 0.5 ? 1 - m : m);
}
