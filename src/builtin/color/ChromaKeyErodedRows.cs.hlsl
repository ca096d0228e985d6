// The chroma key with the default erosion of one pixel, for working-format images: the
// differences are worked out as the window slides, with no map.
#include "ErodedRows.hlsli"
#include "ChromaKey.hlsli"

float4 erodedPixel(float4 c, float4 d, float keep) { return d.w < 0.001 ? float4(0, 0, 0, 0) : keyPixel(c, d, keep); }
