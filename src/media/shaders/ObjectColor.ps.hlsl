// Coloured object, flat.
#include "Object.hlsli"
Texture2D frameBuffer : register(t1);
float4 main(float4 pos : SV_Position, float4 color : COLOR0) : SV_Target
{
    return flatColourOrDiscard(color, 1, frameBuffer.Load(int3(pos.xy, 0)));
}
