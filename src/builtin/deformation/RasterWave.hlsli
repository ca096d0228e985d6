// Each row (each column for the vertical forms) is shifted sideways by a wave of its
// coordinate; a pixel averages the shifts of the neighbouring rows so steep waves stay
// smooth. Written once for the four forms: VERTICAL swaps the axes, RANDOM sums nine
// waves whose amplitudes come from the random table, which the includer declares as
// `random`.
cbuffer Constants : register(b0)
{
    int type;
    float offset;
    float len;
    float cycle;
    float PI2divideRange;
    float divideRange;
};

#if RANDOM
// The table's value at a texel; a negative index lies outside the table and gives 0.
float amplitude(int x, int y)
{
    if (x < 0 || y < 0)
        return 0;
    return random.Load(int3(x % 256, y % 256, 0)).r;
}

float displacement(float row)
{
    const float t[3] = { row + cycle, row + cycle / 2, row + cycle / 4 };
    float d = 0;
    for (int k = 0; k < 3; ++k) {
        const float octave = float(1 << k);
        for (int j = 0; j < 3; ++j) {
            const int i = int(octave * t[j] * divideRange);
            float a;
            if (j == 0)
                a = amplitude(i + 1 + k, 1 + k);
            else if (j == 1)
                a = amplitude(7 + k, i + 7 + k);
            else
                a = amplitude(i + 13 + k, i + 13 + k);
            d += 16.0 / (49.0 * float(1 << (j + k))) * a * sin(octave * t[j] * PI2divideRange);
        }
    }
    return d;
}
#else
float displacement(float row) { return sin((row + cycle) * PI2divideRange); }
#endif

// The run of shifts, a .. b, that a pixel of the given row averages: the shifts of the
// rows before and after it.
int2 shiftsOfRow(int row)
{
    const float before = displacement(float(row - 1)), after = displacement(float(row + 1));
    return int2(int(min(before, after) * len + 0.5), int(max(before, after) * len + 0.5));
}
