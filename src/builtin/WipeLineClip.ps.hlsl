// Keeps the side of a line towards which its normal points: every component of the
// premultiplied pixel is scaled by a smoothstep ramp `length` pixels wide on the line.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 direction; // the line's normal
    float bias; // the normal distance of the pixel origin from the line
    float length; // the width of the soft edge
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float d = dot(pos.xy, direction) + bias;
    const float t = saturate((d + length / 2) / length);
    return source.Load(int3(int2(pos.xy), 0)) * (t * t * (3 - 2 * t));
}
