// The constants of the straight cut and the share of a pixel it keeps, for its pixel and
// compute forms; pos is the pixel's centre.
#include "LineClip.hlsli"
cbuffer Constants : register(b0)
{
    float2 offset; // minus the line's centre
    float2 direction; // the line's normal
    float length; // the width of the soft edge
    float range; // half the band's width, negative to remove the band
};

// Keeps the side of the line towards which `direction` points, over a smoothstep ramp
// `length` pixels wide centred on the line.
float halfPlaneShare(float2 pos) { return lineShare(pos, offset, direction, length); }

// A band along the line: a positive half-width keeps only the band, a negative one
// removes it and keeps both sides; the edges ramp over `length` pixels.
float bandShare(float2 pos)
{
    const float d = dot(pos + offset, direction);
    const float t = saturate((range - sign(range) * abs(d)) / length);
    return t * t * (3 - 2 * t);
}
