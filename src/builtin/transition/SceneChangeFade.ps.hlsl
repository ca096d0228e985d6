// A weighted sum of the before image, one colour and the after image.
Texture2D before : register(t0);
Texture2D after : register(t1);
cbuffer Constants : register(b0)
{
    float4 colour;
    float weightBefore;
    float weightColour;
    float weightAfter;
};

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int3 at = int3(pos.xy, 0);
    return before.Load(at) * weightBefore + colour * weightColour + after.Load(at) * weightAfter;
}
