// The chroma key with the default erosion of one pixel and neither correction, for
// working-format images.
#define KEY_CORRECTIONS 0
#include "ErodedRows.hlsli"
#include "ChromaKey.hlsli"

float4 erodedPixel(float4 c, float4 d, float keep) { return d.w < 0.001 ? float4(0, 0, 0, 0) : keyPixel(c, d, keep); }
