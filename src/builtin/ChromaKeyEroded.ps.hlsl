// The chroma key with its edge worn away by the keyed pixels around.
#include "ChromaKey.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 p = int3(pos.xy, 0);
    const float4 d = differenceMap.Load(p);
    if (d.w < 0.001)
        return float4(0, 0, 0, 0);
    return keyPixel(source.Load(p), d, erodedKeep(differenceMap, p.xy, d.w, range, divie));
}
