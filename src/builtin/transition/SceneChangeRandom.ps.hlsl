// Cells of a grid switch from the before to the after image in a fixed random order:
// a cell shows the after image once ratio passes its random value.
Texture2D before : register(t0);
Texture2D after : register(t1);
cbuffer Constants : register(b0)
{
    float ratio;
    uint divideX;
    uint divideY;
};

// A value in [0, 1) for a cell index, the same on every run.
float cellRandom(uint cell)
{
    uint v = cell * 747796405u + 2891336453u;
    v = ((v >> ((v >> 28u) + 4u)) ^ v) * 277803737u;
    v = (v >> 22u) ^ v;
    return float(v & 0xffffu) / 65536.0;
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    before.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const uint cell = uint(floor(float(p.x) * float(divideX) / float(w)))
        + uint(floor(float(p.y) * float(divideY) / float(h))) * (divideX + 1u);
    return cellRandom(cell) < ratio ? after.Load(int3(p, 0)) : before.Load(int3(p, 0));
}
