// The texel at the pixel moved by an offset, kept inside the image.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { int2 offset; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    int2 p = clamp(int2(pos.xy) + offset, int2(0, 0), int2(w, h) - 1);
    return source.Load(int3(p, 0));
}
