// The diffused light: the blurred image, lightened where the source is brighter, at a level.
Texture2D blurred : register(t0);
Texture2D frameBuffer : register(t1);
cbuffer Constants : register(b0)
{
    int2 offset;
    float level;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int2 p = int2(pos.xy);
    const float4 b = blurred.Load(int3(p, 0));
    uint w, h;
    frameBuffer.GetDimensions(w, h);
    const int2 q = p + offset;
    const float4 s = (all(q >= 0) && all(q < int2(w, h))) ? frameBuffer.Load(int3(q, 0)) : float4(0, 0, 0, 0);
    return float4(max(b.rgb, s.rgb * b.a), b.a) * level;
}
