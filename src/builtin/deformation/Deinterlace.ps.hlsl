// Rebuilds one field from the rows above and below (rows clamped to the image): type 0
// keeps the even rows, 1 the odd rows, 2 blends every row with both neighbours.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { int type; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const float4 c = source.Load(int3(p, 0));
    const float4 above = source.Load(int3(p.x, max(p.y - 1, 0), 0));
    const float4 below = source.Load(int3(p.x, min(p.y + 1, int(h) - 1), 0));
    if (type == 2)
        return (2 * c + above + below) / 4;
    if ((p.y & 1) != type)
        return (above + below) / 2;
    return c;
}
