// RGB to YUV: v = saturate(texel); output = (dot(v, row i)) + offset.
Texture2D source : register(t0);
cbuffer Conversion : register(b0) { float4 row[4]; float4 offset; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float4 v = saturate(source.Load(int3(pos.xy, 0)));
    return float4(dot(v, row[0]), dot(v, row[1]), dot(v, row[2]), dot(v, row[3])) + offset;
}
