// The chroma key with a hard edge, for working-format images.
// Four rows a thread: eight of these pixels outgrow the registers (see PixelRows.hlsli).
#define PIXEL_ROWS 4
#include "../common/PixelRows.hlsli"
#include "ChromaKey.hlsli"

float4 pixelAt(int2 p) { return keyPlain(source[p]); }
