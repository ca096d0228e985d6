// The colour range conversion with its edge worn away by the converted pixels around,
// which it reads from the chroma key's difference map.
#include "ColorChange.hlsli"
#include "KeyErosion.hlsli"
Texture2D differenceMap : register(t1);

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 p = int3(pos.xy, 0);
    const float4 c = source.Load(p);
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float4 d = differenceMap.Load(p);
    return convertPixel(c, c.rgb / c.a, d, erodedKeep(differenceMap, p.xy, d.w, range, divie));
}
