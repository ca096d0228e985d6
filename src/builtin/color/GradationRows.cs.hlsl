// The gradient laid over a working-format image by the plain over (blend mode 0, the
// default): the other modes' choice among many formulas stays with the pixel form.
#include "../common/PixelRows.hlsli"
#include "Gradation.hlsli"

float4 pixelAt(int2 p) { return laidOver(gradientAt(float2(p) + 0.5) * alpha, source[p]); }
