// The pixel forms of the chroma key: the source and its difference map as textures.
#include "ChromaKey.hlsli"
#include "KeyErosion.hlsli"
Texture2D source : register(t0);
Texture2D differenceMap : register(t1);

// The pixel at p keyed with its keep value eroded over the given range.
float4 keyEroded(int2 p, int erosion)
{
    const float4 d = differenceMap.Load(int3(p, 0));
    if (d.w < 0.001)
        return float4(0, 0, 0, 0);
    return keyPixel(source.Load(int3(p, 0)), d, erodedKeepOver(differenceMap, p, d.w, erosion, divie));
}
