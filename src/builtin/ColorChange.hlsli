// The colour range conversion: pixels near the before colour (their keyDifference from
// it) take the after colour's chroma and a luminance scaled towards it.
#include "ColorMath.hlsli"
#include "KeyErosion.hlsli"
Texture2D source : register(t0);
Texture2D differenceMap : register(t1); // the eroded conversion's
cbuffer Constants : register(b0)
{
    float afterY;
    float afterU;
    float afterV;
    float beforeY; // at least 0.001
    float beforeU;
    float beforeV;
    int range;
    float divie;
    float correct;
    float unused0, unused1, unused2;
    // The chroma key's hue and saturation ranges around the before colour.
    float keyH;
    float keyS;
    float lenH;
    float lenS;
};

// c: the source pixel, rgb its un-premultiplied colour; d: its keyDifference.
float4 convertPixel(float4 c, float3 rgb, float4 d, float keep)
{
    const float y = luma(rgb);
    float2 uv = d.yz;
    const float k = d.x * correct;
    if (k > 0 && k < 1) {
        const float2 before = float2(beforeU, beforeV);
        uv = clamp((uv - before) / k + before, -0.5, 0.5);
    }
    const float2 after = float2(afterU, afterV);
    const float yk = y * afterY / max(y, beforeY);
    return float4(yccToRgb(float3(yk + keep * (y - yk), after + keep * (uv - after))) * c.a, c.a);
}

// The pixel at p converted with its keep value, from the difference map, eroded over the
// given range.
float4 convertEroded(int2 p, int erosion)
{
    const float4 c = source.Load(int3(p, 0));
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float4 d = differenceMap.Load(int3(p, 0));
    return convertPixel(c, c.rgb / c.a, d, erodedKeepOver(differenceMap, p, d.w, erosion, divie));
}
