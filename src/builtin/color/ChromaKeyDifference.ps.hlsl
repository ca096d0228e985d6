// The chroma key's difference map: each pixel's keyDifference, for the passes that read
// it around the pixel.
#include "ChromaKeyMap.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target { return differenceOf(source.Load(int3(pos.xy, 0))); }
