// A two-colour gradient laid over the image by blend mode, where the image is opaque:
// the image's alpha, and so its outline, never changes.
#include "Gradation.hlsli"
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    const float4 g = gradientAt(pos.xy);
    if (blend == 0)
        return laidOver(g * alpha, c);
    if (g.a < 0.001)
        return c;
    return laidOver(blendMode(blend, g, c, alpha), c);
}
