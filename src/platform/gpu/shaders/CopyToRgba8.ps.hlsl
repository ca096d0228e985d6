// Copies texels one to one; drawn into an 8-bit target it converts on the GPU before a read-back.
Texture2D source : register(t0);

float4 main(float4 pos : SV_Position) : SV_Target
{
    return source.Load(int3(pos.xy, 0));
}
