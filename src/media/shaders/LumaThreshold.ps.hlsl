// Keeps what is brighter than a threshold: k = max(luma - threshold, 0) * ratio.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float threshold; float ratio; float limit; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    float luma = dot(c.rgb, float3(0.299, 0.587, 0.114));
    float k = max(luma - threshold, 0) * ratio;
    return float4(min(c.rgb * k, limit), min(k, 1));
}
