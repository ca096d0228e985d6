// The light bloom's box blur along the row.
#include "LightBloom.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return bloomBox(pos, int2(1, 0)); }
