// RGB to packed 4:2:2 YUV in one pass: each target texel is one pair of pixels, bytes
// Y0 U Y1 V of 8-bit RGBA, its chroma from the pair's first pixel; a lone last pixel of a
// row fills both halves of its pair with its own Y. Each pixel: v = saturate(texel);
// output = (dot(v, row i)) + offset, as the unpacked conversion gives it.
Texture2D source : register(t0);
cbuffer Conversion : register(b0) { float4 row[4]; float4 offset; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const int first = p.x * 2;
    const float4 a = saturate(source.Load(int3(first, p.y, 0)));
    const float4 b = saturate(source.Load(int3(min(first + 1, int(w) - 1), p.y, 0)));
    return float4(dot(a, row[0]) + offset.x, dot(a, row[1]) + offset.y, dot(b, row[0]) + offset.x,
        dot(a, row[2]) + offset.z);
}
