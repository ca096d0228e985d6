// A 3 × 3 matrix and an offset on the colour (see ColorMatrix.h). The matrix is linear,
// so it works on the premultiplied colour as it is and the offset scales by alpha: no
// division, except where the colour is clamped.
cbuffer Constants : register(b0)
{
    float3 row0;
    int keepClear; // 1: pixels below 0.1 % alpha stay as they are
    float3 row1;
    int clampToRange; // 1: the un-premultiplied colour and the alpha clamped to 0..1
    float3 row2;
    float unused;
    float3 offset;
};

// The compute shaders fix the two flags by defining KEEP_CLEAR and CLAMP_TO_RANGE as 0 or
// 1: a software GPU works out every result a flag from the constants could select, and
// the clamp with its division and the selects cost as much as the matrix itself.
#ifndef KEEP_CLEAR
#define KEEP_CLEAR (keepClear != 0)
#endif
#ifndef CLAMP_TO_RANGE
#define CLAMP_TO_RANGE (clampToRange != 0)
#endif

// Every result is worked out and the right one selected, with no early return: see
// PixelRows.hlsli.
float4 colorMatrix(float4 c)
{
    const float3 rgb = float3(dot(row0, c.rgb), dot(row1, c.rgb), dot(row2, c.rgb)) + offset * c.a;
    // clamp(rgb / a, 0, 1) × saturate(a), with one division.
    const float a = saturate(c.a);
    const float4 clamped = float4(clamp(rgb, 0, c.a) * (a / c.a), a);
    const float4 moved = CLAMP_TO_RANGE && c.a > 0 ? clamped : float4(rgb, c.a);
    return KEEP_CLEAR && c.a < 0.001 ? c : moved;
}
