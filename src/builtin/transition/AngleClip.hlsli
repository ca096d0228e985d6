// The sector cut of the angle clipping: two half-planes through a centre, whose soft
// edges the `limit` term keeps from spilling over the centre. The narrow and wide
// sectors differ only in how the two edges combine.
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

// The pixel's distances from the first edge (x), the last edge (y) and across the
// middle (z).
float3 sectorDistances(float4 pos)
{
    const float2 p = pos.xy + offset;
    return float3(dot(p, directionS), dot(p, directionE), dot(p, directionL));
}

// The pixel scaled by the share that is kept.
float4 keptPixel(float4 pos, float keep) { return source.Load(int3(int2(pos.xy), 0)) * keep; }
