// Coloured object with depth, transparency and normals.
#include "ObjectLit.hlsli"
float4 main(float4 pos : SV_Position, float4 color : COLOR0, float3 normal : NORMAL0, float s : TEXCOORD2,
    bool front : SV_IsFrontFace) : SV_Target
{
    float4 c = flatColourOrDiscard(color, 1, frameBuffer.Load(int3(pos.xy, 0)));
    if (!litLayers(pos, c, normal, s, front))
        discard;
    return c;
}
