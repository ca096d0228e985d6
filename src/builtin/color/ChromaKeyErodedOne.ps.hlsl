// The chroma key with the default erosion of one pixel, its square unrolled.
#include "ChromaKeyMap.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target { return keyEroded(int2(pos.xy), 1); }
