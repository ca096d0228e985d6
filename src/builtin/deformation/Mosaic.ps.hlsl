#include "Mosaic.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return blocks.Load(int3(blockOf(floor(pos.xy)), 0)); }
