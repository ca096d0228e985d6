// Cuts a sector narrower than a half turn away around a centre: the meeting of two
// half-planes, whose soft edges the `limit` term keeps from spilling over the centre.
// The pixel is scaled by the share that is kept.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset; // minus the centre
    float2 directionS; // normal of the sector's first edge
    float2 directionE; // normal of its last edge
    float2 directionL; // across the sector's middle
    float range; // half the soft edge
    float limit;
};

float smooth(float t)
{
    t = saturate(t);
    return t * t * (3 - 2 * t);
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 p = pos.xy + offset;
    const float dS = dot(p, directionS);
    const float dE = dot(p, directionE);
    const float dL = dot(p, directionL);
    const float keep = 1 - smooth((range - max(dS, dE)) / (2 * range)) * smooth((limit - dL) / limit);
    return source.Load(int3(int2(pos.xy), 0)) * keep;
}
