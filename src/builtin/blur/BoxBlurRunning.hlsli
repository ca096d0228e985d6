// One box filter of 2 range + 1 taps along one axis as a running sum: the sum starts
// with the taps before the first output pixel, and each output pixel adds the tap
// entering the window, writes the average and takes off the tap leaving it, so the
// cost of a pixel does not grow with the range. The taps of a growing pass end at the
// output pixel, so the output is 2 range larger on that axis.
// The source is read as a storage image, which a rasteriser on the CPU reads a good
// quarter faster than a texture's texel.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
cbuffer Constants : register(b0)
{
    int width; // of the output
    int height;
    int range;
    float divide;
};

// The shortest run of one thread of the tiled form; runs are at least the window
// long, so starting a run costs no more than the run itself. BokashiFilter counts the
// runs of a line the same way when it dispatches; threads past the line's end return.
static const int shortestRun = 64;

float4 tap(int2 origin, int2 axis, int q, int length, bool clampEdge)
{
    // Without branches, which a CPU running many lanes at once pays for on both sides.
    const int inside = clamp(q, 0, length - 1);
    const float4 texel = source[origin + axis * inside];
    return clampEdge || inside == q ? texel : float4(0, 0, 0, 0); // outside: transparent black
}

// Output pixels first .. first + count - 1 of the line that starts at `origin` and runs
// along `axis`.
void runningSum(int2 origin, int2 axis, int first, int count, bool grow, bool clampEdge)
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int length = axis.x != 0 ? int(sw) : int(sh);
    const int outLength = axis.x != 0 ? width : height;
    const int end = min(first + count, outLength);
    const int leading = first + (grow ? -2 * range : -range);
    float4 sum = float4(0, 0, 0, 0);
    for (int i = 0; i < 2 * range; ++i)
        sum += tap(origin, axis, leading + i, length, clampEdge);
    for (int p = first; p < end; ++p) {
        sum += tap(origin, axis, p - first + leading + 2 * range, length, clampEdge);
        target[origin + axis * p] = sum * divide;
        sum -= tap(origin, axis, p - first + leading, length, clampEdge);
    }
}

// One thread per line: a vertical pass runs one thread group per column, a
// horizontal one one per row.
void wholeLine(uint3 group, bool vertical, bool grow, bool clampEdge)
{
    if (vertical)
        runningSum(int2(group.x, 0), int2(0, 1), 0, height, grow, clampEdge);
    else
        runningSum(int2(0, group.y), int2(1, 0), 0, width, grow, clampEdge);
}

// The same sums cut into runs, one thread per run: thread (x, y) of a vertical pass
// runs column x from run y, of a horizontal pass row y from run x. Every line then
// gives many threads work, which a rasteriser on the CPU spreads over its cores.
void tiledLine(uint3 id, bool vertical, bool grow, bool clampEdge)
{
    const int run = max(shortestRun, 2 * range);
    const int lineIndex = int(vertical ? id.x : id.y);
    const int first = int(vertical ? id.y : id.x) * run;
    if (vertical) {
        if (lineIndex < width && first < height)
            runningSum(int2(lineIndex, 0), int2(0, 1), first, run, grow, clampEdge);
    } else {
        if (lineIndex < height && first < width)
            runningSum(int2(0, lineIndex), int2(1, 0), first, run, grow, clampEdge);
    }
}
