// One streak of the glow: the light summed along a line through the pixel, forward over
// the whole length and backward over the length times stepRatio, the taps weighted by a
// smooth fall-off from the pixel. A software rasteriser spends nearly all of the glow's
// time in these taps, so each one is kept to an image read and a multiply-add:
// - every pixel's centre lies half a texel into its texel, so every pixel's taps sit at
//   the same whole-texel offsets from its texel, floor(0.5 + i * step): a thread works
//   the offsets and weights out once for the rows of pixels it sums, down one column;
// - the light has a transparent border as wide as the furthest tap reaches beyond it,
//   so that no tap is clamped or tested;
// - the light is read as a storage image, which the rasteriser reads faster than a texture;
// - a group whose taps all fall where the light is one value (most often none: the light
//   is what the threshold keeps) takes that value without a tap, told by the lowest and
//   the highest light its taps reach.
// Each streak after the first is added onto the glow the earlier ones wrote, as the
// additive blend adds it; the first writes the glow without reading it.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
// The lowest and the highest light the taps of each group reach.
RWTexture2D<float4> tileLow : register(u2);
RWTexture2D<float4> tileHigh : register(u3);

cbuffer Constants : register(b0)
{
    // The texel of the bordered light under the glow's pixel (0, 0).
    int2 origin;
    float2 step;
    float stepRatio;
    int sampleNum;
    // 1: the glow holds the earlier streaks.
    int adding;
};

// Rows a thread sums: the offsets and weights are worked out once for all of them, and
// as many sums stay in the rasteriser's registers.
#define STREAK_ROWS 4

// The value as a 16-bit float target holds it when a draw blends into it: the rasteriser
// cuts a float to the format's 11 significant bits, rounding towards zero. Stored so, the
// glow keeps the pixels it had when each streak was blended onto it. (Below the format's
// smallest normal value, 2^-14, this keeps a few bits more.)
float4 heldAsBlended(float4 v) { return asfloat(asuint(v) & 0xffffe000u); }

// The taps i and -i of every row, each weighted S((n - i) / n); the weight goes to weights.
void addPair(inout float4 sums[STREAK_ROWS], int2 texel, float2 back, int i, float perStep, inout float weights)
{
    const float t = 1 - i * perStep;
    const float k = t * t * (3 - 2 * t);
    weights += 2 * k;
    const int2 forwardTexel = texel + int2(floor(0.5 + i * step));
    const int2 backTexel = texel + int2(floor(0.5 + i * back));
    [unroll] for (int r = 0; r < STREAK_ROWS; ++r)
        sums[r] += (source[forwardTexel + int2(0, r)] + source[backTexel + int2(0, r)]) * k;
}

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID, uint3 group : SV_GroupID)
{
    const float4 low = tileLow[group.xy];
    const bool flat = all(low == tileHigh[group.xy]);
    const int taps = flat ? 1 : sampleNum;
    uint w, h;
    target.GetDimensions(w, h);
    const int2 first = int2(id.x, id.y * STREAK_ROWS);
    const int2 texel = first + origin;
    const float perStep = 1.0 / sampleNum;
    const float2 back = -step * stepRatio;
    // The pixel's own tap weighs 1.
    float4 sums[STREAK_ROWS];
    [unroll] for (int r = 0; r < STREAK_ROWS; ++r)
        sums[r] = source[texel + int2(0, r)];
    float weights = 1;
    // Two pairs a turn: the loop's own bookkeeping costs a software rasteriser about as
    // much as a tap.
    int i = 1;
    for (; i + 1 < taps; i += 2) {
        addPair(sums, texel, back, i, perStep, weights);
        addPair(sums, texel, back, i + 1, perStep, weights);
    }
    if (i < taps)
        addPair(sums, texel, back, i, perStep, weights);
    [unroll] for (int r = 0; r < STREAK_ROWS; ++r) {
        const int2 p = first + int2(0, r);
        const float4 streak = flat ? low : sums[r] / weights;
        float4 pixel = heldAsBlended(streak);
        if (adding != 0) {
            const float4 glow = target[p];
            pixel = heldAsBlended(float4(glow.rgb + streak.rgb, streak.a + glow.a * (1 - streak.a)));
        }
        if (id.x < w && p.y < int(h))
            target[p] = pixel;
    }
}
