// One step of a motion trail, drawn onto the trail with the crossfade blend (source ×
// (1 - second alpha) + target × second alpha): the sub-frame's picture over what the
// older moments left, which keeps `decay` of its weight. Both pictures are premultiplied
// and frame-sized.
Texture2D subFrame : register(t1);
cbuffer Constants : register(b0)
{
    float decay;
};
struct Out {
    float4 colour : SV_Target0;
    float4 weight : SV_Target1;
};

Out main(float4 pos : SV_Position)
{
    Out o;
    o.colour = subFrame.Load(int3(int2(pos.xy), 0));
    o.weight = float4(0, 0, 0, decay);
    return o;
}
