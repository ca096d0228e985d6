// rgb = e^(saturate(rgb) * base + 1), alpha kept (base-2 form).
Texture2D source : register(t0);
cbuffer Constants : register(b0) { float base; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 c = source.Load(int3(pos.xy, 0));
    return float4(exp2((saturate(c.rgb) * base + 1) * 1.4427), c.a);
}
