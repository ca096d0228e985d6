// The partial filter without a mask: the filtered frame at the pixel moved by `offset`,
// transparent where the move leaves the frame.
Texture2D filtered : register(t0);
cbuffer Constants : register(b0)
{
    int2 offset;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    filtered.GetDimensions(w, h);
    const int2 p = int2(pos.xy) + offset;
    return any(p < 0) || p.x >= int(w) || p.y >= int(h) ? float4(0, 0, 0, 0) : filtered.Load(int3(p, 0));
}
