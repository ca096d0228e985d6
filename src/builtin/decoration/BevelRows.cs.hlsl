// The bevel for working-format images (see PixelRows.hlsli); reads stay inside the
// image and outside it the alpha is 0.
#include "../common/PixelRows.hlsli"
#include "Bevel.hlsli"

float alphaAt(float2 q, int2 size)
{
    const int2 p = int2(q);
    const float a = source[clamp(p, int2(0, 0), size - 1)].a;
    return all(p >= 0) && all(p < size) ? a : 0;
}

float4 pixelAt(int2 p)
{
    uint w, h;
    source.GetDimensions(w, h);
    return bevelled(source[p], p, int2(w, h));
}
