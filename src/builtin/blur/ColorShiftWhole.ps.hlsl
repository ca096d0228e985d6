// The colour shift by whole pixels: each channel read from one texel, as the linear
// sampling of ColorShift would weigh it fully, with no filtering.
#include "ColorShift.hlsli"
cbuffer Constants : register(b0)
{
    int2 offset; // the source pixel under the target's (0, 0)
    int2 offsetR;
    int2 offsetG;
    int2 offsetB;
    float alpha;
    int mode;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int2 t = int2(pos.xy) + offset;
    return shiftMix(texelOrClear(t + offsetR), texelOrClear(t + offsetG), texelOrClear(t + offsetB),
        texelOrClear(t), alpha, mode);
}
