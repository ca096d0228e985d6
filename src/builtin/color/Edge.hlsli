// The edge filters' Prewitt gradients over the 3 × 3 neighbourhood, coordinates kept
// inside the image, for images outside the working format (EdgeRows.hlsli is the form for
// working-format images). MAGNITUDE names the edge measure of EdgeCommon.hlsli.
#include "EdgeCommon.hlsli"
Texture2D source : register(t0);

float4 texel(int2 p, int2 size) { return source.Load(int3(clamp(p, int2(0, 0), size - 1), 0)); }

// The gradients of each channel: right column minus left, bottom row minus top. Each of
// the nine texels is read once: the corners count in both gradients.
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const int2 p = int2(pos.xy);
    const float4 topLeft = texel(p + int2(-1, -1), size), top = texel(p + int2(0, -1), size),
                 topRight = texel(p + int2(1, -1), size);
    const float4 left = texel(p + int2(-1, 0), size), right = texel(p + int2(1, 0), size);
    const float4 bottomLeft = texel(p + int2(-1, 1), size), bottom = texel(p + int2(0, 1), size),
                 bottomRight = texel(p + int2(1, 1), size);
    const float4 gx = (topRight - topLeft) + (right - left) + (bottomRight - bottomLeft);
    const float4 gy = (bottomLeft - topLeft) + (bottom - top) + (bottomRight - topRight);
    return edge(MAGNITUDE(gx, gy), texel(p, size).a);
}
