// The texel at the pixel moved by an offset, times a factor. The offset follows
// alpha at byte 4; written as two ints, since GL blocks cannot hold a pair there.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float alpha; int offsetX; int offsetY; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    return source.Load(int3(int2(pos.xy) + int2(offsetX, offsetY), 0)) * alpha;
}
