// Up to two shifted images over a base: the second where it covers the pixel, else the
// first where it does, else the base. Sources: 0 before, 1 after, -1 none (transparent).
Texture2D before : register(t0);
Texture2D after : register(t1);
cbuffer Constants : register(b0)
{
    int2 offsetFirst;
    int2 offsetSecond;
    int first;
    int second;
    int base;
};

bool pick(int source, int2 q, uint w, uint h, inout float4 colour)
{
    if (source < 0 || any(q < 0) || q.x >= int(w) || q.y >= int(h))
        return false;
    colour = source == 0 ? before.Load(int3(q, 0)) : after.Load(int3(q, 0));
    return true;
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    before.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    float4 colour = float4(0, 0, 0, 0);
    if (pick(second, p + offsetSecond, w, h, colour))
        return colour;
    if (pick(first, p + offsetFirst, w, h, colour))
        return colour;
    pick(base, p, w, h, colour);
    return colour;
}
