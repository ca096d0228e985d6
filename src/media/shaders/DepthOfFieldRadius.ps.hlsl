// The blur radius of each pixel from its depth and the focus.
Texture2D depthBuffer : register(t0);
Texture2D transparentDepthBuffer : register(t1);
Texture2D transparentBuffer : register(t2);
cbuffer Constants : register(b0) { float focusDepth; float level; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    int3 p = int3(pos.xy, 0);
    float depth = depthBuffer.Load(p).r;
    float transparentDepth = transparentDepthBuffer.Load(p).r;
    if (transparentDepth > depth && (depth == 0 || transparentBuffer.Load(p).a > 0.5))
        depth = transparentDepth;
    if (depth <= 0)
        return 65;
    float distance = 51.2 / depth;
    return min(abs((distance - focusDepth) / distance) * level, 64);
}
