// Coloured object with depth and transparency.
#include "ObjectDepth.hlsli"
float4 main(float4 pos : SV_Position, float4 color : COLOR0) : SV_Target
{
    return depthLayersOrDiscard(pos, flatColourOrDiscard(color, 1, frameBuffer.Load(int3(pos.xy, 0))));
}
