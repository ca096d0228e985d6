// Every pixel pulled towards one colour in Y, Cb, Cr; alpha kept.
#include "ColorMath.hlsli"
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float4 level; // how far Y, Cb and Cr move
    float3 yuv; // the target colour
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    const float3 ycc = rgbToYcc(c.rgb);
    // The colour moves by the change of its Y, Cb and Cr, so that strength 0 changes
    // nothing (the two matrices are not exact inverses).
    return float4(c.rgb + yccToRgb(level.xyz * (yuv * c.a - ycc)), c.a);
}
