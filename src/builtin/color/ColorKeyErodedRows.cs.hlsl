// The colour key with the default erosion of one pixel, for working-format images: the
// mask is worked out as the window slides, with no mask image and no row sums.
#include "ErodedRows.hlsli"
#include "ColorKey.hlsli"

float4 differenceOf(float4 c) { return float4(0, 0, 0, keepOf(c)); }

float4 erodedPixel(float4 c, float4 d, float keep) { return c * keep; }
