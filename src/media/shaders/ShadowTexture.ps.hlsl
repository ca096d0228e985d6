// Shadow-map pass of textured objects: keeps the nearest fragment of enough alpha
// as the two moments (z, z²) of a variance shadow map.
SamplerState smp : register(s0);
Texture2D texture0 : register(t0);
RWTexture2D<float2> shadowMap : register(u0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float a : TEXCOORD1) : SV_Target
{
    float coverage = texture0.Sample(smp, uv).a * a;
    int2 p = int2(pos.xy);
    if (coverage < 0.5 || pos.z >= shadowMap[p].x)
        discard;
    shadowMap[p] = float2(pos.z, pos.z * pos.z);
    return float4(pos.z, pos.z * pos.z, pos.z, pos.z);
}
