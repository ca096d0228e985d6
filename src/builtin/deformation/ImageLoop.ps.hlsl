// The image repeated: the texture coordinate runs from origin at the top-left corner of
// the target to origin + repeat at the bottom-right, read through a wrapping sampler.
Texture2D source : register(t0);
SamplerState wrapSampler : register(s0);
cbuffer Constants : register(b0)
{
    float2 origin;
    float2 repeat;
    float2 inverseTargetSize;
};
float4 main(float4 pos
            : SV_Position)
    : SV_Target
{
    return source.SampleLevel(wrapSampler, origin + repeat * pos.xy * inverseTargetSize, 0);
}
