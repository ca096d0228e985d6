// Packed 4:2:2 YUV (bytes Y0 U Y1 V, read as 8-bit RGBA of half the width) to RGB in one
// pass: each pixel takes its own Y and its pair's U and V, as the unpacked texels give
// them, then v = (yuv, 1) + offset; component i = dot(v, row i).
Texture2D packed : register(t0);
cbuffer Conversion : register(b0) { float4 row[4]; float4 offset; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    const int2 p = int2(pos.xy);
    const float4 pair = packed.Load(int3(p.x >> 1, p.y, 0));
    const float4 v = float4(pair.g, (p.x & 1) != 0 ? pair.b : pair.r, pair.a, 1) + offset;
    return float4(dot(v, row[0]), dot(v, row[1]), dot(v, row[2]), dot(v, row[3]));
}
