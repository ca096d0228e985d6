// The displacement map's common part: the map read at the four corners of a pixel's cell,
// and the source averaged over the footprint the displaced cell covers.
#include "Footprint.hlsli"
Texture2D source : register(t0);
Texture2D map : register(t1);
SamplerState border : register(s0);
cbuffer Constants : register(b0)
{
    float2 offset; // minus the map's centre, from the image's top-left corner
    float2 len; // the deformation's strength per axis (x alone for the rotation)
    float2 inverseMaskSize;
    float angleS;
    float angleC;
    int type; // 0 move, 1 zoom, 2 rotate
};

// The map at the four corners of the cell of the point q + 0.5 (relative to the map's centre).
void mapCorners(float2 q, out float4 corners[4])
{
    const float2 v = q + 0.5;
    const float2 uv = (float2(v.x * angleC + v.y * angleS, -v.x * angleS + v.y * angleC) - 0.5) * inverseMaskSize + 0.5;
    corners[0] = map.SampleLevel(border, uv, 0);
    corners[1] = map.SampleLevel(border, uv + float2(inverseMaskSize.x, 0), 0);
    corners[2] = map.SampleLevel(border, uv + float2(0, inverseMaskSize.y), 0);
    corners[3] = map.SampleLevel(border, uv + inverseMaskSize, 0);
}

// The source over [centre - m .. centre + M] around the pixel's centre: one sample for a
// footprint about a pixel wide, else a grid of up to 16 × 16 samples averaged.
float4 footprint(float2 centre, float2 m, float2 M)
{
    uint w, h;
    source.GetDimensions(w, h);
    const float2 size = float2(w, h);
    const float2 c = centre + (m + M) * 0.5;
    const float2 d = M - m;
    if (abs(d.x) < 1.05 && abs(d.y) < 1.05)
        return footprintTap(source, border, c, size, float2(0, 0), float2(0, 0));
    const int2 n = int2(min(abs(d) * 0.5 + 1.5, 16));
    const float2 step = d / float2(n);
    const float2 gradientX = float2(step.x / size.x, 0), gradientY = float2(0, step.y / size.y);
    float4 sum = 0;
    for (int j = 0; j < n.y; ++j)
        for (int i = 0; i < n.x; ++i)
            sum += footprintTap(source, border, c - d * 0.5 + step * (float2(i, j) + 0.5), size, gradientX, gradientY);
    return sum / (n.x * n.y);
}
