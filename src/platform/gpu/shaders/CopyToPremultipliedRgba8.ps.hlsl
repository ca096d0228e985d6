// Copies texels one to one with every colour limited to its alpha: an 8-bit premultiplied
// pixel holds no colour above its alpha, though light added on a transparent part of a
// frame leaves one there, and a reader blending the bytes as premultiplied would overflow.
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    const float4 c = source.Load(int3(pos.xy, 0));
    return clamp(c, 0, c.a);
}
