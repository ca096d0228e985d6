// The chroma key with a hard edge and neither correction, for working-format images.
#define KEY_CORRECTIONS 0
#include "../common/PixelRows.hlsli"
#include "ChromaKey.hlsli"

float4 pixelAt(int2 p) { return keyPlain(source[p]); }
