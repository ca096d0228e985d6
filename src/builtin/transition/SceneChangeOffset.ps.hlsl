// Up to two shifted images over a base: the second where it covers the pixel, else the
// first where it does, else the base (transparent where none does).
#include "SceneChangeSources.hlsli"

cbuffer Constants : register(b0)
{
    int2 offsetFirst;
    int2 offsetSecond;
    int first;
    int second;
    int base;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int2 p = int2(pos.xy);
    float4 colour;
    if (pickSource(second, p + offsetSecond, colour))
        return colour;
    if (pickSource(first, p + offsetFirst, colour))
        return colour;
    pickSource(base, p, colour);
    return colour;
}
