// Unpacks 4:2:2 YUV (bytes Y0 U Y1 V, uploaded as 8-bit RGBA of half width) into one
// texel per pixel holding (U, Y, V, 1), the way the packed format reads when sampled.
Texture2D packed : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    int2 p = int2(pos.xy);
    float4 pair = packed.Load(int3(p.x >> 1, p.y, 0));
    float y = (p.x & 1) ? pair.b : pair.r;
    return float4(pair.g, y, pair.a, 1);
}
