// The pixel forms of the eroded colour range conversion: the source and the chroma key's
// difference map as textures.
#include "ColorChange.hlsli"
#include "KeyErosion.hlsli"
Texture2D source : register(t0);
Texture2D differenceMap : register(t1);

// The pixel at p converted with its keep value, from the difference map, eroded over the
// given range.
float4 convertEroded(int2 p, int erosion)
{
    const float4 c = source.Load(int3(p, 0));
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    const float4 d = differenceMap.Load(int3(p, 0));
    return convertPixel(c, c.rgb / c.a, d, erodedKeepOver(differenceMap, p, d.w, erosion, divie));
}
