// Pixels made transparent by their brightness.
#include "ColorMath.hlsli"
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int type;
    float offset; // reference luminance
    float range;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    if (c.a < 0.001)
        return c;
    const float y = luma(c.rgb / c.a);
    const float d = y - offset;
    float k;
    switch (type) {
    case 0: k = ratio(d, range) + 1; break;
    case 1: k = ratio(-d, range) + 1; break;
    case 2: k = ratio(-abs(d), range) + 1; break;
    case 3: k = ratio(-abs(d), range) + 1 >= 0 ? 1 : 0; break;
    case 4: k = ratio(abs(d), range); break;
    case 5: k = ratio(abs(d), range) >= 1 ? 1 : 0; break;
    default: k = 0; break;
    }
    return c * saturate(k);
}
