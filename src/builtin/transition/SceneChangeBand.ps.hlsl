// Bands of the moving image shifted alternately by offsetX (rows of bands) and then
// offsetY (columns of bands); where the shift leaves it, the other image shows.
Texture2D before : register(t0);
Texture2D after : register(t1);
cbuffer Constants : register(b0)
{
    int offsetX;
    int offsetY;
    uint divide;
    uint movingAfter; // 1: the after image moves over the before image
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    before.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const int k = int(floor(float(p.y) * float(divide) / float(h)));
    const int x = p.x + offsetX * ((k & 1) != 0 ? 1 : -1);
    const int j = int(floor(float(x) * float(divide) / float(w)));
    const int y = p.y + offsetY * ((j & 1) != 0 ? 1 : -1);
    const bool inside = x >= 0 && y >= 0 && x < int(w) && y < int(h);
    if (movingAfter != 0)
        return inside ? after.Load(int3(x, y, 0)) : before.Load(int3(p, 0));
    return inside ? before.Load(int3(x, y, 0)) : after.Load(int3(p, 0));
}
