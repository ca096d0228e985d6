// Two images copied into two targets at once.
Texture2D first : register(t0);
Texture2D second : register(t1);
struct Out { float4 a : SV_Target0; float4 b : SV_Target1; };
Out main(float4 pos : SV_Position)
{
    Out o;
    o.a = first.Load(int3(pos.xy, 0));
    o.b = second.Load(int3(pos.xy, 0));
    return o;
}
