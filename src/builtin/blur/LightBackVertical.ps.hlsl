// The backlight's vertical box over the transparency, centred on the pixel: the light
// comes from behind, so it is strongest where the opaque area ends.
#include "Light.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target
{
    const int2 p = int2(pos.xy);
    float sum = 0;
    for (int i = -range; i <= range; ++i)
        sum += 1 - texelAt(p + int2(0, i)).a;
    return color * divive * sum;
}
