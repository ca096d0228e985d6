// Tiles: the first column and row of a block lit, the last ones shaded; alpha untouched.
#include "Mosaic.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    const float2 pixel = floor(pos.xy);
    const int2 block = blockOf(pixel);
    float4 c = blocks.Load(int3(block, 0));
    const float2 inside = pixel + offset - float2(block) * blockSize;
    if (inside.x < 1 || inside.y < 1)
        c.rgb *= 1.25;
    else if (inside.x >= blockSize - 1 || inside.y >= blockSize - 1)
        c.rgb *= 0.75;
    return c;
}
