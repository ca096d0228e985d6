// The chroma key with its edge worn away by the keyed pixels around.
#include "ChromaKeyMap.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target { return keyEroded(int2(pos.xy), range); }
