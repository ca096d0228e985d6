// Wraps the image around the centre of a disc of radius rsize: the angle runs along the
// image's width, the distance down its height. Far from the centre one output pixel
// covers many source pixels along the circle, so it averages that footprint.
#include "Footprint.hlsli"
Texture2D source : register(t0);
SamplerState smp : register(s0);
cbuffer Constants : register(b0)
{
    float rsize;
    float offset;
    float pix;
    float pia;
    float pio;
    float kx;
    float ky;
};
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const float2 size = float2(w, h);
    const float2 d = pos.xy - rsize;
    const float r = length(d);
    const float theta = atan2(d.y, d.x);
    float x = (pix + pia * (rsize - r) - theta) * kx;
    x -= floor(x / size.x) * size.x;
    const float y = r * ky - offset;
    const float s = kx / max(r, 1) * 1.414213562 + pio;
    if (abs(s) < 1.05)
        return footprintTap(source, smp, float2(x, y), size, float2(0, 0), float2(0, 0));
    const int n = int(min(abs(s) * 0.5 + 1.5, 16));
    const float stepX = s / n;
    const float2 gradientX = float2(stepX / size.x, 0), gradientY = float2(0, 0.5 / size.y);
    float4 sum = 0;
    for (int i = 0; i < n; ++i) {
        float tx = x - s * 0.5 + stepX * (i + 0.5);
        // Across the seam the picture continues mirrored, as the sampler mirrors.
        tx = tx < 0 ? -tx : tx > size.x ? 2 * size.x - tx : tx;
        sum += footprintTap(source, smp, float2(tx, y - 0.25), size, gradientX, gradientY);
        sum += footprintTap(source, smp, float2(tx, y + 0.25), size, gradientX, gradientY);
    }
    return sum / (2 * n);
}
