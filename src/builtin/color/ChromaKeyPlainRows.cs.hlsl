// The chroma key with a hard edge, for working-format images.
#include "../common/PixelRows.hlsli"
#include "ChromaKey.hlsli"

float4 pixelAt(int2 p) { return keyPlain(source[p]); }
