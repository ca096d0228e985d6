// The end of a clipping run: output 0 is the frame as it was before the run, output 1 the
// mask; blended with the second output's alpha, the run's drawing stays only where the
// mask is opaque and the earlier frame shows elsewhere.
Texture2D snapshot : register(t0);
Texture2D mask : register(t1);
struct Out {
    float4 colour : SV_Target0;
    float4 mask : SV_Target1;
};
Out main(float4 pos : SV_Position)
{
    Out o;
    o.colour = snapshot.Load(int3(pos.xy, 0));
    o.mask = mask.Load(int3(pos.xy, 0));
    return o;
}
