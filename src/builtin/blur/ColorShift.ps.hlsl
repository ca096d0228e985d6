// Two channels read from either side of the pixel along the shift, between texels, then
// mixed with the unshifted image by strength.
#include "ColorShift.hlsli"
SamplerState linearSampler : register(s0);
cbuffer Constants : register(b0)
{
    float2 inverseSize;
    float2 offset;
    float2 offsetR;
    float2 offsetG;
    float2 offsetB;
    float alpha;
    int mode;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 q = floor(pos.xy) + 0.5 + offset;
    const float2 uv = q * inverseSize;
    const float4 r = source.SampleLevel(linearSampler, uv + offsetR, 0);
    const float4 g = source.SampleLevel(linearSampler, uv + offsetG, 0);
    const float4 b = source.SampleLevel(linearSampler, uv + offsetB, 0);
    return shiftMix(r, g, b, texelOrClear(int2(floor(q))), alpha, mode);
}
