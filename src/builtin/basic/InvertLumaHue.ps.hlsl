// Luma taken to step × Y + offset and both colour differences scaled by invert, on the
// straight colour; nothing is clamped, so a later filter still sees the exact values.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float offset;
    float step;
    float invert;
};
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 s = source.Load(int3(int2(pos.xy), 0));
    // A nearly transparent pixel has no colour worth dividing out.
    if (s.a < 0.001)
        return s;
    float3 c = s.rgb / s.a;
    float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    float cb = -0.169 * c.r - 0.331 * c.g + 0.5 * c.b;
    float cr = 0.5 * c.r - 0.419 * c.g - 0.081 * c.b;
    y = step * y + offset;
    cb *= invert;
    cr *= invert;
    float3 o = float3(y + 1.402 * cr, y - 0.344 * cb - 0.714 * cr, y + 1.772 * cb);
    return float4(o * s.a, s.a);
}
