// Fades the image toward its rectangle's edges: a smooth step over the range on each
// axis, the two combined as a length so the corners round off.
#include "BorderBlur.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const float2 c = floor(pos.xy) + 0.5;
    const float2 k = min(c, float2(sw, sh) - c);
    // A range of 0 leaves the axis untouched.
    const float2 t = float2(range.x > 0 ? saturate(k.x / range.x) : 1, range.y > 0 ? saturate(k.y / range.y) : 1);
    const float2 u = 1 - t * t * (3 - 2 * t);
    return source.Load(int3(int2(pos.xy), 0)) * max(0, 1 - length(u));
}
