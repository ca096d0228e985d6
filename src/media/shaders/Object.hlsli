// Shared parts of the 3-D object programs: the object constants, the texture fetch
// with the resize rule, and the opaque/translucent layers kept in the work buffers.
#include "Common.hlsli"

cbuffer ObjectConstants : register(b0)
{
    float4x4 projection;
    float alpha;
    int blend;
    float4x4 normalWorld;
    float shine;
};

// A vertex of a textured object: placed by toView, its alpha times the object's.
struct TexturedVertex { float4 pos : SV_Position; float2 uv : TEXCOORD0; float alpha : TEXCOORD1; };
TexturedVertex texturedVertex(float4 position, float2 uv, float vertexAlpha, float4x4 toView)
{
    TexturedVertex o;
    o.pos = mul(float4(position.xyz, 1), toView);
    o.uv = uv;
    o.alpha = vertexAlpha * alpha;
    return o;
}

// One bilinear sample near 1:1, otherwise the average of a grid over the
// footprint given by the texture coordinate's screen-space derivatives.
float4 fetchTexture(Texture2D tex, SamplerState smp, float2 uv)
{
    uint w, h;
    tex.GetDimensions(w, h);
    float2 size = float2(w, h);
    float2 dx = ddx(uv) * size, dy = ddy(uv) * size;
    float2 r = float2(length(float2(dx.x, dy.x)), length(float2(dx.y, dy.y)));
    if (r.x < 1.05 && r.y < 1.05)
        return tex.SampleLevel(smp, uv, 0);
    int n = int(min(r.x * 0.5 + 1.5, 16));
    int m = int(min(r.y * 0.5 + 1.5, 16));
    float2 footprint = r / size;
    float2 gridStep = footprint / float2(n, m);
    float2 start = uv - footprint * 0.5 + gridStep * 0.5;
    float4 sum = 0;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            sum += tex.SampleGrad(smp, start + gridStep * float2(i, j), float2(gridStep.x, 0), float2(0, gridStep.y));
    return sum / (n * m);
}

// The flat result: blend mode 0 outputs s * a, others blend against the frame.
float4 flatColour(float4 s, float a, float4 frame, out bool discarded)
{
    discarded = false;
    if (blend == 0)
        return s * a;
    if (s.a < 0.001) {
        discarded = true;
        return 0;
    }
    return blendMode(blend, s, frame, a);
}

// flatColour in a pixel program: a fragment it discards ends here.
float4 flatColourOrDiscard(float4 s, float a, float4 frame)
{
    bool discarded;
    float4 c = flatColour(s, a, frame, discarded);
    if (discarded)
        discard;
    return c;
}

// The depth rule of the work buffers. Returns false when the fragment leaves
// nothing in the frame; colour may be scaled by the soft depth test.
bool depthLayers(int2 p, float z, inout float4 c, RWTexture2D<float> depthBuffer,
    RWTexture2D<float4> transparentBuffer, RWTexture2D<float> transparentDepthBuffer, out int layer)
{
    layer = 0;
    float d = depthBuffer[p];
    if (d > 0) {
        float k = 51.2 / d - 51.2 / z + 0.5;
        if (k <= 0)
            return false;
        if (k < 1) {
            c *= k;
            return true;
        }
    }
    if (c.a < 0.99) {
        if (c.a < 0.001)
            return false;
        float4 t = transparentBuffer[p];
        if (z >= transparentDepthBuffer[p]) {
            transparentDepthBuffer[p] = z;
            transparentBuffer[p] = c + t * (1 - c.a);
            layer = (c.a >= (1 - c.a) * t.a) ? 1 : 0;
        } else {
            transparentBuffer[p] = t + c * (1 - t.a);
            layer = (t.a < (1 - t.a) * c.a) ? 1 : 0;
        }
        return false;
    }
    if (transparentDepthBuffer[p] < z) {
        transparentDepthBuffer[p] = z;
        transparentBuffer[p] = 0;
        layer = -1;
    }
    depthBuffer[p] = z;
    layer = layer == -1 ? 3 : 2;
    return true;
}
