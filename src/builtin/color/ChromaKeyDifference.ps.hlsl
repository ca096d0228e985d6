// The chroma key's difference map: each pixel's keyDifference, for the passes that read
// it around the pixel.
#include "ChromaKey.hlsli"
#include "KeyDifference.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    if (c.a < 0.001)
        return float4(0, 0, 0, 0);
    return keyDifference(c.rgb / c.a, keyH, keyS, lenH, lenS);
}
