// The sector cut of the angle clipping: two half-planes through a centre, whose soft
// edges the `limit` term keeps from spilling over the centre. The narrow and wide
// sectors differ only in how the two edges combine. The includer declares the source.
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

// The distances of the pixel centred at pos from the first edge (x), the last edge (y)
// and across the middle (z).
float3 sectorDistances(float2 pos)
{
    const float2 p = pos + offset;
    return float3(dot(p, directionS), dot(p, directionE), dot(p, directionL));
}

// The share kept of the pixel centred at pos: by a sector narrower than a half turn, the
// meeting of the two half-planes cut away; by a wider one, their union.
float narrowShare(float2 pos)
{
    const float3 d = sectorDistances(pos);
    return 1 - smooth((range - max(d.x, d.y)) / (2 * range)) * smooth((limit - d.z) / limit);
}

float wideShare(float2 pos)
{
    const float3 d = sectorDistances(pos);
    return smooth((range + min(d.x, d.y)) / (2 * range)) * smooth((limit + d.z) / limit);
}
