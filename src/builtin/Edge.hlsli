// The edge filters' Prewitt gradients over the 3 × 3 neighbourhood, coordinates kept
// inside the image; the edge strength scales the colour by the centre's alpha.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    float4 color;
    float limit;
    float ratio;
};

float4 texel(int2 p, int2 size) { return source.Load(int3(clamp(p, int2(0, 0), size - 1), 0)); }

// The gradients of each channel: right column minus left, bottom row minus top.
void gradients(float4 pos, out float4 gx, out float4 gy, out float centreAlpha)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const int2 p = int2(pos.xy);
    gx = 0;
    gy = 0;
    for (int i = -1; i <= 1; ++i) {
        gx += texel(p + int2(1, i), size) - texel(p + int2(-1, i), size);
        gy += texel(p + int2(i, 1), size) - texel(p + int2(i, -1), size);
    }
    centreAlpha = texel(p, size).a;
}

float4 edge(float m, float centreAlpha) { return color * (centreAlpha * saturate((m - limit) * ratio)); }
