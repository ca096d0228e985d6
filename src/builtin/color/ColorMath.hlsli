// Helpers of the colour and key filters: the BT.601 conversions of the shader set and a
// division that stays finite where a user's range or width is 0.
#include "../../media/shaders/Common.hlsli"

// x / range; for a range of 0 the limit of a range shrinking to nothing: a huge value of
// x's sign, and 0 for x = 0, so that a step takes the place of a slope and no NaN or
// infinity reaches the colours.
float ratio(float x, float range)
{
    // Selected, not branched: see PixelRows.hlsli.
    return range > 0 ? x / range : (x > 0 ? 1e30 : (x < 0 ? -1e30 : 0));
}

float luma(float3 rgb) { return dot(rgb, float3(0.299, 0.587, 0.114)); }
