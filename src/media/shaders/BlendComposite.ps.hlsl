// An image composited onto the frame by blend mode.
#include "Common.hlsli"
Texture2D source : register(t0);
Texture2D frameBuffer : register(t1);
cbuffer Constants : register(b0) { int blend; float alpha; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 s = source.Load(int3(pos.xy, 0));
    if (s.a < 0.001)
        discard;
    return blendMode(blend, s, frameBuffer.Load(int3(pos.xy, 0)), alpha);
}
