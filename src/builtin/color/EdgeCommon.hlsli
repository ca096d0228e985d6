// What every form of the edge filters shares: the constants, the three edge measures and
// how a measure becomes the edge colour.
cbuffer Constants : register(b0)
{
    float4 color;
    float limit;
    float ratio;
};

// Colour edges: the summed gradient magnitudes of Y, Cb and Cr.
float colorMagnitude(float4 gx, float4 gy)
{
    const float3 y = float3(0.299, 0.587, 0.114), cb = float3(-0.169, -0.331, 0.5), cr = float3(0.5, -0.419, -0.081);
    return length(float2(dot(gx.rgb, y), dot(gy.rgb, y))) + length(float2(dot(gx.rgb, cb), dot(gy.rgb, cb)))
        + length(float2(dot(gx.rgb, cr), dot(gy.rgb, cr)));
}

// Brightness edges: the gradient magnitude of the luma.
float lumaMagnitude(float4 gx, float4 gy)
{
    const float3 y = float3(0.299, 0.587, 0.114);
    return length(float2(dot(gx.rgb, y), dot(gy.rgb, y)));
}

// Alpha edges: the gradient magnitude of the alpha.
float alphaMagnitude(float4 gx, float4 gy) { return length(float2(gx.a, gy.a)); }

// The edge strength scales the colour by the centre's alpha.
float4 edge(float m, float centreAlpha) { return color * (centreAlpha * saturate((m - limit) * ratio)); }
