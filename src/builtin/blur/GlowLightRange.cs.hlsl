// The lowest and the highest value of every channel over a box of texels: each pixel of
// low and high covers the source texels from p * stride + first to p * stride + last, on
// each axis, those outside the sources left out. Run once over the light for small
// blocks, then over the blocks for the tiles of the glow that one group of the streak
// pass works out, a box as far as the tile's taps reach: a tile whose box is flat sums
// one value over and over, and the streak pass writes it without a tap.
cbuffer Constants : register(b0)
{
    int2 stride;
    int2 first;
    int2 last;
};

RWTexture2D<float4> low : register(u0);
RWTexture2D<float4> lowSource : register(u1);
RWTexture2D<float4> highSource : register(u2);
RWTexture2D<float4> high : register(u3);

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h, sourceWidth, sourceHeight;
    low.GetDimensions(w, h);
    lowSource.GetDimensions(sourceWidth, sourceHeight);
    const int2 p = int2(id.xy);
    const int2 limit = int2(sourceWidth, sourceHeight) - 1;
    const int2 from = clamp(p * stride + first, 0, limit);
    const int2 to = min(p * stride + last, limit);
    float4 lowest = lowSource[from], highest = highSource[from];
    for (int y = from.y; y <= to.y; ++y)
        for (int x = from.x; x <= to.x; ++x) {
            lowest = min(lowest, lowSource[int2(x, y)]);
            highest = max(highest, highSource[int2(x, y)]);
        }
    if (id.x < w && id.y < h) {
        low[p] = lowest;
        high[p] = highest;
    }
}
