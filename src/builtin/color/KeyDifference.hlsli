// How far a colour's hue and saturation lie from a key's, for the chroma key and the
// colour range conversion. rgb is the un-premultiplied colour; the result holds x the
// saturation distance, yz the colour's chroma, w how much of the pixel to keep (0 inside
// the key's ranges, rising to 1 within an eighth outside them). Needs ColorMath.hlsli,
// which the filter's own include brings in.

// How far the hue of the chroma uv lies outside the key's hue range, over pi: 0 within
// the range, clamped a little above 1/8, where every use of it has stopped changing
// (keep values and the spill's step saturate at 8 × 1/8). Hue is atan2(v, u), and a
// grey colour, which has none, counts as hue 0. keyDirection is the cos and sin of the
// key's hue, rangeDirection those of the range's half width. The chroma turned by the
// key's hue gives the hue distance on either side as one angle (no wrap at +-pi), and
// turned on by the range that angle's excess: only an arctangent of its tangent in
// 0..1/2 is left, an odd minimax polynomial of degree 7 (within 2e-7 of atan(t) / pi),
// where the general atan2 costs a software GPU about as much as the rest of the key.
float hueOutside(float2 uv, float2 keyDirection, float2 rangeDirection)
{
    // A grey colour's chroma leans on the u axis; any other's hue moves by far less
    // than a float resolves.
    const float2 c = float2(uv.x + 1e-20, uv.y);
    const float along = dot(c, keyDirection);
    // Never 0, so that a hue opposite a key with a range of 0 is outside it.
    const float across = abs(c.y * keyDirection.x - c.x * keyDirection.y) + 1e-30;
    const float beyondAlong = along * rangeDirection.x + across * rangeDirection.y;
    const float beyondAcross = across * rangeDirection.x - along * rangeDirection.y;
    // More than a quarter turn past the range's edge gives a huge tangent of its sign.
    const float t = clamp(beyondAcross / max(beyondAlong, 1e-30), 0, 0.5);
    const float t2 = t * t;
    return t * (0.318306919 + t2 * (-0.105937969 + t2 * (0.0611366127 + t2 * -0.030499375)));
}

float4 keyDifference(float3 rgb, float2 keyDirection, float2 rangeDirection, float keyS, float lenS)
{
    const float2 uv = rgbToYcc(rgb).yz;
    const float s = length(uv);
    const float outside = hueOutside(uv, keyDirection, rangeDirection);
    const float saturation = abs(s - keyS);
    const float x = max(saturation * (1 / keyS), 8 * outside);
    const float w = min(8 * (outside + max(saturation - lenS, 0)), 1);
    return float4(x, uv, w);
}
