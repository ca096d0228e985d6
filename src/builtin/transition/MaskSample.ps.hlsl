// Keep factor from a mask image: the luma of the mask sampled at the pixel turned about
// the centre, transparent black outside it. The colour is scaled by it.
Texture2D source : register(t0);
Texture2D mask : register(t1);
SamplerState border : register(s0);
cbuffer Constants : register(b0)
{
    float2 offset; // minus the mask's centre
    float2 inverseMaskSize;
    float angleS;
    float angleC;
    float inverted; // 1: keep where the mask is dark
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 p = pos.xy + offset;
    const float2 uv = float2(angleC * p.x + angleS * p.y, -angleS * p.x + angleC * p.y) * inverseMaskSize + 0.5;
    const float3 m = mask.SampleLevel(border, uv, 0).rgb;
    const float keep = dot(m, float3(0.299, 0.587, 0.114));
    return source.Load(int3(int2(pos.xy), 0)) * (inverted > 0.5 ? 1 - keep : keep);
}
