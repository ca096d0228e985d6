// A vertical box pass followed by a horizontal one in one dispatch, without the image
// between them. A rasteriser on the CPU writes a storage image one lane at a time
// (group memory too), several times slower than it reads a texel, so the pair writes
// each output pixel once instead of twice and reads a little more instead. Each thread
// takes 32 output columns by 64 rows: it keeps the vertical running sums of the
// 32 + 2 rangeH columns its horizontal windows cover in registers, restarting them
// every 64 rows as the tiled pass's runs do, rounds every vertical result to a 16-bit
// float as the image between two passes would store it, and runs the horizontal sum
// along those registers. The horizontal sums restart every 32 columns, the tiled
// pass's every 64; sums of 16-bit values rarely round in 32 bits, and where they do,
// the result moves by a rounding step, as between the forms of a pass.
//
// The including file defines PAIR_RANGE, the longest horizontal range it takes (the
// shortest is the previous variant's longest + 1); the macros below spell out the
// columns so that every sum stays in a register (an array indexed in a loop would go
// through memory lane by lane). CANDIDATE0 .. 3 are the horizontal ranges of the
// variant, the last repeated, and OUTPUTS(k, ...) names for output column k the window
// column that enters the sum for each candidate (k + 2 range).
// The source is read as a storage image: a rasteriser on the CPU reads one a good
// quarter faster than a texture's texel, and every texel here is read three times.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
cbuffer Constants : register(b0)
{
    int width; // of the output
    int height;
    int rangeV; // at most 32, so the tiled vertical pass's runs are 64 rows
    int rangeH; // within the variant's candidates
    float divideV;
    float divideH;
    int2 unused;
};

static const int pairColumns = 32; // output columns of a thread
static const int pairRows = 64; // output rows of a thread

#if PAIR_RANGE == 2
#define WINDOW(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35)
#define LEADING(X) X(0) X(1) X(2) X(3)
#define CANDIDATE0 1
#define CANDIDATE1 2
#define CANDIDATE2 2
#define CANDIDATE3 2
#define OUTPUTS(X) X(0, 2, 4, 4, 4) X(1, 3, 5, 5, 5) X(2, 4, 6, 6, 6) X(3, 5, 7, 7, 7) X(4, 6, 8, 8, 8) X(5, 7, 9, 9, 9) X(6, 8, 10, 10, 10) X(7, 9, 11, 11, 11) X(8, 10, 12, 12, 12) X(9, 11, 13, 13, 13) X(10, 12, 14, 14, 14) X(11, 13, 15, 15, 15) X(12, 14, 16, 16, 16) X(13, 15, 17, 17, 17) X(14, 16, 18, 18, 18) X(15, 17, 19, 19, 19) X(16, 18, 20, 20, 20) X(17, 19, 21, 21, 21) X(18, 20, 22, 22, 22) X(19, 21, 23, 23, 23) X(20, 22, 24, 24, 24) X(21, 23, 25, 25, 25) X(22, 24, 26, 26, 26) X(23, 25, 27, 27, 27) X(24, 26, 28, 28, 28) X(25, 27, 29, 29, 29) X(26, 28, 30, 30, 30) X(27, 29, 31, 31, 31) X(28, 30, 32, 32, 32) X(29, 31, 33, 33, 33) X(30, 32, 34, 34, 34) X(31, 33, 35, 35, 35)
#elif PAIR_RANGE == 4
#define WINDOW(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39)
#define LEADING(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7)
#define CANDIDATE0 3
#define CANDIDATE1 4
#define CANDIDATE2 4
#define CANDIDATE3 4
#define OUTPUTS(X) X(0, 6, 8, 8, 8) X(1, 7, 9, 9, 9) X(2, 8, 10, 10, 10) X(3, 9, 11, 11, 11) X(4, 10, 12, 12, 12) X(5, 11, 13, 13, 13) X(6, 12, 14, 14, 14) X(7, 13, 15, 15, 15) X(8, 14, 16, 16, 16) X(9, 15, 17, 17, 17) X(10, 16, 18, 18, 18) X(11, 17, 19, 19, 19) X(12, 18, 20, 20, 20) X(13, 19, 21, 21, 21) X(14, 20, 22, 22, 22) X(15, 21, 23, 23, 23) X(16, 22, 24, 24, 24) X(17, 23, 25, 25, 25) X(18, 24, 26, 26, 26) X(19, 25, 27, 27, 27) X(20, 26, 28, 28, 28) X(21, 27, 29, 29, 29) X(22, 28, 30, 30, 30) X(23, 29, 31, 31, 31) X(24, 30, 32, 32, 32) X(25, 31, 33, 33, 33) X(26, 32, 34, 34, 34) X(27, 33, 35, 35, 35) X(28, 34, 36, 36, 36) X(29, 35, 37, 37, 37) X(30, 36, 38, 38, 38) X(31, 37, 39, 39, 39)
#elif PAIR_RANGE == 8
#define WINDOW(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47)
#define LEADING(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15)
#define CANDIDATE0 5
#define CANDIDATE1 6
#define CANDIDATE2 7
#define CANDIDATE3 8
#define OUTPUTS(X) X(0, 10, 12, 14, 16) X(1, 11, 13, 15, 17) X(2, 12, 14, 16, 18) X(3, 13, 15, 17, 19) X(4, 14, 16, 18, 20) X(5, 15, 17, 19, 21) X(6, 16, 18, 20, 22) X(7, 17, 19, 21, 23) X(8, 18, 20, 22, 24) X(9, 19, 21, 23, 25) X(10, 20, 22, 24, 26) X(11, 21, 23, 25, 27) X(12, 22, 24, 26, 28) X(13, 23, 25, 27, 29) X(14, 24, 26, 28, 30) X(15, 25, 27, 29, 31) X(16, 26, 28, 30, 32) X(17, 27, 29, 31, 33) X(18, 28, 30, 32, 34) X(19, 29, 31, 33, 35) X(20, 30, 32, 34, 36) X(21, 31, 33, 35, 37) X(22, 32, 34, 36, 38) X(23, 33, 35, 37, 39) X(24, 34, 36, 38, 40) X(25, 35, 37, 39, 41) X(26, 36, 38, 40, 42) X(27, 37, 39, 41, 43) X(28, 38, 40, 42, 44) X(29, 39, 41, 43, 45) X(30, 40, 42, 44, 46) X(31, 41, 43, 45, 47)
#endif

float4 pairTap(int x, int q, int length, bool clampEdge)
{
    const int inside = clamp(q, 0, length - 1);
    const float4 texel = source[int2(x, inside)];
    return clampEdge || inside == q ? texel : float4(0, 0, 0, 0); // outside: transparent black
}

// What the image between the passes would hold: a storage image of 16-bit floats takes
// a value toward zero, not to the nearest. Normal halves keep 10 of the 23 fraction
// bits, subnormal ones are multiples of 2^-24; an average of halves never exceeds the
// largest half.
float4 roundToHalf(float4 v)
{
    const float4 normal = asfloat(asuint(v) & 0xffffe000u);
    const float4 subnormal = trunc(v * 16777216.0f) * (1.0f / 16777216.0f);
    return abs(v) < 6.103515625e-05f ? subnormal : normal;
}

void boxPair(uint3 id, bool grow, bool clampEdge)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int x0 = int(id.x) * pairColumns;
    const int y0 = int(id.y) * pairRows;
    if (x0 >= width || y0 >= height)
        return;
    // Window column c is column x0 + firstH + c of the vertical pass's result, which
    // has the source's width; outside it, the edge repeats or is transparent.
    const int firstH = x0 + (grow ? -2 * rangeH : -rangeH);
    const int leading = y0 + (grow ? -2 * rangeV : -rangeV);
#define DECLARE(c)                                                                                                     \
    const int column##c = clamp(firstH + c, 0, int(sw) - 1);                                                           \
    const bool blank##c = !clampEdge && column##c != firstH + c;                                                       \
    float4 sum##c = float4(0, 0, 0, 0);                                                                                \
    float4 m##c;
    WINDOW(DECLARE)
#define ENTER(c) sum##c += pairTap(column##c, q, int(sh), clampEdge);
#define LEAVE(c) sum##c -= pairTap(column##c, q, int(sh), clampEdge);
#define MIDDLE(c) m##c = blank##c ? float4(0, 0, 0, 0) : roundToHalf(sum##c * divideV);
#define WARM(c) total = c < 2 * rangeH ? total + m##c : total;
#define PICK(c, column) entering = rangeH == c ? m##column : entering;
#define OUTPUT(k, a, b, c, d)                                                                                          \
    {                                                                                                                  \
        float4 entering = float4(0, 0, 0, 0);                                                                          \
        PICK(CANDIDATE0, a) PICK(CANDIDATE1, b) PICK(CANDIDATE2, c) PICK(CANDIDATE3, d)                                \
        total += entering;                                                                                             \
        if (x0 + k < width)                                                                                            \
            target[int2(x0 + k, y)] = total * divideH;                                                                 \
        total -= m##k;                                                                                                 \
    }
    for (int i = 0; i < 2 * rangeV; ++i) {
        const int q = leading + i;
        WINDOW(ENTER)
    }
    const int rows = min(pairRows, height - y0);
    for (int p = 0; p < rows; ++p) {
        {
            const int q = leading + p + 2 * rangeV;
            WINDOW(ENTER)
        }
        WINDOW(MIDDLE)
        {
            const int q = leading + p;
            WINDOW(LEAVE)
        }
        const int y = y0 + p;
        float4 total = float4(0, 0, 0, 0);
        LEADING(WARM)
        OUTPUTS(OUTPUT)
    }
}
