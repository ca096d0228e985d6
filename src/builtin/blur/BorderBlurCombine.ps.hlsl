// Keeps the part of the opaque area whose blurred alpha stays above one half: the
// outer part of an edge fades, the inner part stays opaque.
#include "BorderBlur.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 s = source.Load(int3(int2(pos.xy), 0));
    const float b = blurred.Load(int3(int2(pos.xy), 0)).a;
    return s * saturate(2 * s.a * b - 1);
}
