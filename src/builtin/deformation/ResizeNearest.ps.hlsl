// Scaling without interpolation: each pixel takes the source pixel its centre falls on.
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float2 inverseRatio; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 p = clamp(int2(floor(pos.xy * inverseRatio)), int2(0, 0), int2(w, h) - 1);
    return source.Load(int3(p, 0));
}
