// Multiplies the image by the noise field drawn beforehand: the level sets how deep the
// noise bites.
Texture2D source : register(t0);
Texture2D field : register(t1); // one channel: the noise value of each pixel
#include "Noise.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 at = int3(int2(pos.xy), 0);
    const float4 c = source.Load(at);
    const float n = field.Load(at).r;
    const float a = level > 1 ? (2 - level) * n : 1 - level * (1 - n);
    return brightnessOnly != 0 ? float4(c.rgb * a, c.a) : c * a;
}
