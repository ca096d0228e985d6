// The chroma key with a hard edge, in one pass.
#include "ChromaKeyMap.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target { return keyPlain(source.Load(int3(pos.xy, 0))); }
