// The mix of the colour shift shaders: the three channels read from their shifted
// places (r, g, b) mixed with the unshifted pixel o by strength alpha. The compute form
// defines SHIFT_ROWS and reads the source as a storage image, the pixel forms as a texture.
#ifdef SHIFT_ROWS
#include "../common/PixelRows.hlsli"
float4 texelAt(int2 t) { return source[t]; }
#else
Texture2D source : register(t0);
float4 texelAt(int2 t) { return source.Load(int3(t, 0)); }
#endif

// The colour of a premultiplied texel at full alpha. Below 1 % alpha a texel counts as
// empty: there its colour would come from the filter's rounding of a transparent edge.
float straight(float value, float a) { return a >= 0.01 ? value / a : 0; }

// mode 0: the shifted colours fade with the mean alpha, 1: they keep their strength.
float4 shiftMix(float4 r, float4 g, float4 b, float4 o, float alpha, int mode)
{
    const float a = (r.a + g.a + b.a) / 3;
    const float4 shifted = mode == 0
        ? float4(straight(r.r, r.a) * a, straight(g.g, g.a) * a, straight(b.b, b.a) * a, a)
        : float4(r.r, g.g, b.b, a);
    return o + (shifted - o) * alpha;
}

// The texel at t, transparent outside the image.
float4 texelOrClear(int2 t)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    // One unsigned comparison an axis: a negative coordinate turns huge.
    return all(uint2(t) < uint2(sw, sh)) ? texelAt(t) : float4(0, 0, 0, 0);
}
