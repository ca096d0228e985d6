// The partial filter's composite: the filtered frame at the pixel moved by `offset`, and
// as the second output's alpha the brightness of the mask sampled at the pixel turned
// about the mask's centre (transparent black outside it). The blend mixes the filtered
// frame into the target by that coverage, or by its inverse.
Texture2D filtered : register(t0);
Texture2D mask : register(t1);
SamplerState border : register(s0);
cbuffer Constants : register(b0)
{
    int2 offset;
    float2 offsetMask; // minus the mask's centre
    float2 inverseMaskSize;
    float angleS;
    float angleC;
};
struct Out {
    float4 colour : SV_Target0;
    float4 coverage : SV_Target1;
};

Out main(float4 pos : SV_Position)
{
    uint w, h;
    filtered.GetDimensions(w, h);
    const int2 p = int2(pos.xy) + offset;
    Out o;
    // Outside the filtered frame there is nothing to show.
    o.colour = any(p < 0) || p.x >= int(w) || p.y >= int(h) ? float4(0, 0, 0, 0) : filtered.Load(int3(p, 0));
    const float2 q = pos.xy + offsetMask;
    const float2 uv = float2(angleC * q.x + angleS * q.y, -angleS * q.x + angleC * q.y) * inverseMaskSize + 0.5;
    const float m = dot(mask.SampleLevel(border, uv, 0).rgb, float3(0.299, 0.587, 0.114));
    o.coverage = float4(0, 0, 0, m);
    return o;
}
