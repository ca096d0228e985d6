// Pulls each colour toward its neighbours by the small differences only: a difference
// counts fully up to limit and fades to nothing at twice limit, so edges stay hard.
//
// Each thread works out ROWS pixels of one column: the squares of pixels one above the
// other share all but one row of neighbours, so every neighbour read serves up to ROWS
// pixels, and a texel read costs far more here than the arithmetic on it. Each range has
// its own shader (RANGE defined before this file is included) so the loops over the
// square have fixed bounds.
#define ROWS 4
Texture2D source : register(t0);
RWTexture2D<float4> target : register(u0);
cbuffer Constants : register(b0)
{
    int range; // RANGE
    float level;
    float limit;
};

// The difference d as it counts: d up to limit, falling to 0 at twice limit, and never
// more than bound (the smaller alpha), with the sign of d.
float3 counted(float3 d, float bound)
{
    const float3 near = clamp(d, -limit, limit);
    const float3 g = near - clamp(d - near, -limit, limit);
    return clamp(g, -bound, bound);
}

float4 smoothed(float4 c, float3 sum) { return c.a < 0.001 ? c : float4(c.rgb + level * sum, c.a); }

// Rows past the bottom read the last row; they are not written.
#define CENTRE(k) const float4 c##k = source.Load(int3(x, min(y0 + k, last.y), 0)); float3 sum##k = 0;
#define ADD(k)                                                                                                       \
    if (j - k >= -RANGE && j - k <= RANGE)                                                                           \
        sum##k += counted(n.rgb - c##k.rgb, min(n.a, c##k.a));
#define STORE(k)                                                                                                     \
    if (y0 + k <= last.y)                                                                                            \
        target[int2(x, y0 + k)] = smoothed(c##k, sum##k);

[numthreads(8, 8, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 last = int2(w, h) - 1;
    const int x = int(id.x), y0 = int(id.y) * ROWS;
    if (x > last.x || y0 > last.y)
        return;
    CENTRE(0) CENTRE(1) CENTRE(2) CENTRE(3)
    [unroll] for (int j = -RANGE; j < ROWS + RANGE; ++j)
        [unroll] for (int i = -RANGE; i <= RANGE; ++i) {
            const float4 n = source.Load(int3(clamp(int2(x + i, y0 + j), int2(0, 0), last), 0));
            ADD(0) ADD(1) ADD(2) ADD(3)
        }
    STORE(0) STORE(1) STORE(2) STORE(3)
}
