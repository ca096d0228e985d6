// The source texel at (x, y) × step + offset: the half turn.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int2 offset;
    int2 step;
};
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(int2(pos.xy) * step + offset, 0)); }
