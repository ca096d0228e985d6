// Brightness, contrast, hue, luminance and saturation of the un-premultiplied colour.
#include "ColorMath.hlsli"
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float brightness;
    float contrast;
    float hue; // radians
    float luminance;
    float chroma;
    int processSaturate;
    int processYUV;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    if (c.a < 0.001)
        return c;
    float3 rgb = c.rgb / c.a;
    if (processYUV != 0) {
        const float3 ycc = rgbToYcc(rgb);
        const float cs = cos(hue), sn = sin(hue);
        const float2 uv = float2(ycc.y * cs - ycc.z * sn, ycc.y * sn + ycc.z * cs) * chroma;
        rgb = yccToRgb(float3(ycc.x * luminance, uv));
    }
    rgb = rgb * contrast + brightness;
    float a = c.a;
    if (processSaturate != 0) {
        rgb = saturate(rgb);
        a = saturate(a);
    }
    return float4(rgb * a, a);
}
