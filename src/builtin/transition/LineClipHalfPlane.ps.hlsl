// Keeps the side of the line towards which `direction` points: the premultiplied pixel
// is scaled by a smoothstep ramp `length` pixels wide centred on the line.
#include "LineClip.hlsli"
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset; // minus the line's centre
    float2 direction; // the line's normal
    float length; // the width of the soft edge
    float range; // half the band's width (unused here)
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    return source.Load(int3(int2(pos.xy), 0)) * lineShare(pos.xy, offset, direction, length);
}
