// The before and after images mixed by the wipe mask's alpha (the after image where the
// mask is opaque, or the other way round when reversed).
Texture2D before : register(t0);
Texture2D after : register(t1);
Texture2D mask : register(t2);
cbuffer Constants : register(b0)
{
    uint reversed;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 at = int3(pos.xy, 0);
    float m = mask.Load(at).a;
    if (reversed != 0)
        m = 1 - m;
    return before.Load(at) * (1 - m) + after.Load(at) * m;
}
