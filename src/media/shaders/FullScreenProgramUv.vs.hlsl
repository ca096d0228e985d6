// Full-screen quad with texture coordinates passed through.
struct Out { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
Out main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    Out o;
    o.pos = position;
    o.uv = uv;
    return o;
}
