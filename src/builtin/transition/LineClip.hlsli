// The share of a pixel a straight cut keeps: a smoothstep ramp `length` pixels wide,
// centred on the line through minus `offset`, rising towards its normal `direction`.
float lineShare(float2 pos, float2 offset, float2 direction, float length)
{
    const float d = dot(pos + offset, direction);
    const float t = saturate((d + length / 2) / length);
    return t * t * (3 - 2 * t);
}
