// A band along the line: a positive half-width keeps only the band, a negative one
// removes it and keeps both sides; the edges ramp over `length` pixels.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset; // minus the line's centre
    float2 direction; // the line's normal
    float length; // the width of the soft edge
    float range; // half the band's width, negative to remove the band
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float d = dot(pos.xy + offset, direction);
    const float t = saturate((range - sign(range) * abs(d)) / length);
    return source.Load(int3(int2(pos.xy), 0)) * (t * t * (3 - 2 * t));
}
