// The light filter's block: the light colour and the level it is laid in at.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float4 color;
    float level;
};
