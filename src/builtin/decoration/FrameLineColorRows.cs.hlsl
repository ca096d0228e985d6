// The frame line in its colour, for working-format images.
#include "FrameLineRows.hlsli"

float4 pixelAt(int2 p) { return frameLineAt(p, color); }
