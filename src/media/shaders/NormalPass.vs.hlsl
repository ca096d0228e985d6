// Position and normal passed through (the lighting pass over the frame quad).
struct Out { float4 pos : SV_Position; float3 normal : NORMAL0; };
Out main(float4 position : POSITION, float4 normal : NORMAL)
{
    Out o;
    o.pos = float4(position.xyz, 1);
    o.normal = normal.xyz;
    return o;
}
