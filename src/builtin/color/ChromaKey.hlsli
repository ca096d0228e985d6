// The chroma key's constants and its keying of one pixel from the difference map.
#include "ColorMath.hlsli"
#include "KeyErosion.hlsli"
Texture2D source : register(t0);
Texture2D differenceMap : register(t1);
cbuffer Constants : register(b0)
{
    float keyH; // hue of the key / pi
    float keyS; // saturation of the key, at least 0.001
    float lenH;
    float lenS;
    float keyU;
    float keyV;
    int range; // edge erosion in pixels
    float divie; // 1 / (2 range + 1)^2
    float correct; // 1: take the key's spill out of partly keyed pixels
    float transparent; // 0: partly keyed pixels fade by their saturation distance
};

// d: the map's texel (saturation distance, U, V, keep); c: the source pixel.
float4 keyPixel(float4 c, float4 d, float keep)
{
    keep *= min(max(d.x, transparent), 1);
    const float k = d.x * correct;
    if (k < 0.001 || k >= 1)
        return c * keep;
    const float y = luma(c.rgb / c.a);
    const float2 key = float2(keyU, keyV);
    const float2 uv = clamp((d.yz - key) / k + key, -0.5, 0.5);
    return float4(yccToRgb(float3(y, uv)) * c.a, c.a) * keep;
}

// The pixel at p keyed with its keep value eroded over the given range.
float4 keyEroded(int2 p, int erosion)
{
    const float4 d = differenceMap.Load(int3(p, 0));
    if (d.w < 0.001)
        return float4(0, 0, 0, 0);
    return keyPixel(source.Load(int3(p, 0)), d, erodedKeepOver(differenceMap, p, d.w, erosion, divie));
}
