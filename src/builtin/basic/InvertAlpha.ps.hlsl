// Alpha taken to 1 - alpha with the straight colour kept; an empty pixel becomes opaque
// white, as it has no colour of its own to keep.
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 s = source.Load(int3(int2(pos.xy), 0));
    if (s.a < 0.001)
        return float4(1, 1, 1, 1);
    float3 c = s.rgb / s.a;
    float a = 1 - s.a;
    return float4(c * a, a);
}
