// Rings travel outwards from center; each pixel inside a drawn ring reads the source
// nearer to or further from the centre by a cosine of its place in the ring.
Texture2D source : register(t0);
SamplerState smp : register(s0);
cbuffer Constants : register(b0)
{
    float2 center;
    float2 multiply; // 1 / (2 × width), height / 2
    float offset;
    int rippleNum;
    int interval;
    int amplifier;
};
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const float2 v = pos.xy - center;
    const float r = length(v);
    const float4 unchanged = source.Load(int3(int2(pos.xy), 0));
    if (r <= 0)
        return unchanged;
    const float u = offset - r;
    const float ring = floor(u * multiply.x);
    const int n = int(ring);
    if ((rippleNum > 0 && (n < 0 || n >= rippleNum)) || (interval > 0 && n % interval != 0))
        return unchanged;
    float k = (cos(6.283185307 * (u * multiply.x - ring)) - 1) * multiply.y / r;
    if (amplifier > 0 && n < amplifier)
        k *= float(n) / amplifier;
    else if (amplifier < 0 && n < -amplifier)
        k *= float(n) / (-amplifier) - 1;
    else if (amplifier < 0)
        k = 0;
    return source.SampleLevel(smp, (pos.xy + v * k) / float2(w, h), 0);
}
