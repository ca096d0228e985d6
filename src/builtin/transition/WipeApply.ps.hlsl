// Scales the premultiplied pixel by the wipe mask's alpha, or by what the mask leaves
// out when inverted.
Texture2D source : register(t0);
Texture2D mask : register(t1);
cbuffer Constants : register(b0)
{
    float inverted; // 1: keep where the mask is transparent
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 at = int3(int2(pos.xy), 0);
    const float m = mask.Load(at).a;
    return source.Load(at) * (inverted > 0.5 ? 1 - m : m);
}
