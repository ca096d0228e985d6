// Shadow-map pass of coloured objects.
RWTexture2D<float2> shadowMap : register(u0);
float4 main(float4 pos : SV_Position, float a : TEXCOORD1) : SV_Target
{
    int2 p = int2(pos.xy);
    if (a < 0.5 || pos.z >= shadowMap[p].x)
        discard;
    shadowMap[p] = float2(pos.z, pos.z * pos.z);
    return float4(pos.z, pos.z * pos.z, pos.z, pos.z);
}
