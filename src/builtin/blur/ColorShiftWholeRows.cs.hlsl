// The colour shift by whole pixels for working-format images. One channel stays in
// place and the other two move apart by the same shift, so a pixel needs three texels:
// the unshifted one, which also gives the still channel, and one on either side.
#define SHIFT_ROWS
#include "ColorShift.hlsli"
cbuffer Constants : register(b0)
{
    int2 offset; // the source pixel under the target's (0, 0)
    int2 shift; // the first channel of the pair moves by this, the second by its opposite
    int pair; // the channels that move: 0 red and green, 1 red and blue, 2 green and blue
    float alpha;
    int mode;
};

float4 pixelAt(int2 p)
{
    const int2 t = p + offset;
    const float4 o = texelOrClear(t), plus = texelOrClear(t + shift), minus = texelOrClear(t - shift);
    const float4 r = pair == 2 ? o : plus;
    const float4 g = pair == 0 ? minus : (pair == 1 ? o : plus);
    const float4 b = pair == 0 ? o : minus;
    return shiftMix(r, g, b, o, alpha, mode);
}
