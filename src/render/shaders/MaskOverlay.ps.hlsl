// The clipping mask shown over the main preview in its premultiplied marker colour.
Texture2D mask : register(t0);
cbuffer Constants : register(b0) { float4 colour; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    return mask.Load(int3(pos.xy, 0)).a * colour;
}
