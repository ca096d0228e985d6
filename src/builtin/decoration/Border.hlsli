// The border's coverage: a weighted sum of the alpha around the pixel, the weight
// falling off linearly with the distance over the range; the sum over `limit`, smoothed,
// is how much of the outline covers the pixel.
Texture2D source : register(t0);
Texture2D pattern : register(t1);
Texture2D farRows : register(t2);
SamplerState linearSampler : register(s0);
cbuffer Constants : register(b0)
{
    float4 color;
    float2 offset;
    float2 step;
    float2 ratio;
    int range;
    float inverseRange;
    float limit;
    int firstRow; // the row sums: the distance of the first of the four rows made
};

float coverage(float sum)
{
    const float t = saturate(sum / limit);
    return t * t * (3 - 2 * t);
}

// The weight of the texel (dx, dy) away; 0 from range + 1 pixels on.
float tapWeight(int dx, int dy) { return 1 - min((length(float2(dx, dy)) - 1) * inverseRange, 1); }

// The weights of a row `firstRow` … `firstRow` + 3 rows away, summed along the row of
// the source through the pixel moved by offset.x: four row sums at once, from which
// rowCoverage adds up the neighbourhood with one read per row. Columns outside count 0;
// so do the taps of rows beyond the range.
float4 rowSums(float4 pos)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 q = int2(pos.xy) + int2(int(offset.x), 0);
    float4 sum = 0;
    const int first = max(-range, -q.x), last = min(range, int(w) - 1 - q.x);
    for (int dx = first; dx <= last; ++dx) {
        const float a = source.Load(int3(q.x + dx, q.y, 0)).a;
        sum += a * float4(tapWeight(dx, firstRow), tapWeight(dx, firstRow + 1), tapWeight(dx, firstRow + 2),
                  tapWeight(dx, firstRow + 3));
    }
    return sum;
}

// The coverage from the row sums: rows 0 … 3 away in source, 4 … 7 in farRows, both of
// the output's width and the image's height; rows outside the image count 0.
float rowCoverage(float4 pos)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int x = int(pos.x), y = int(pos.y) + int(offset.y);
    float sum = 0;
    const int first = max(-range, -y), last = min(range, int(h) - 1 - y);
    for (int dy = first; dy <= last; ++dy) {
        const int k = abs(dy);
        const int3 at = int3(x, y + dy, 0);
        if (k < 4)
            sum += source.Load(at)[k];
        else
            sum += farRows.Load(at)[k - 4];
    }
    return coverage(sum);
}

// Every texel within the range around the pixel moved by offset; outside counts 0.
float directCoverage(float4 pos)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const int2 q = int2(pos.xy) + int2(offset);
    float sum = 0;
    for (int dy = -range; dy <= range; ++dy)
        for (int dx = -range; dx <= range; ++dx) {
            const int2 t = q + int2(dx, dy);
            if (all(t >= 0) && all(t < size)) {
                sum += source.Load(int3(t, 0)).a * tapWeight(dx, dy);
            }
        }
    return coverage(sum);
}

// Taps `step` apart over a reduced image (or the full one), sampled with filtering.
float reducedCoverage(float4 pos)
{
    const float2 first = (floor(pos.xy) + 0.5) * ratio + offset;
    float sum = 0;
    for (int j = 0; j <= 2 * range; ++j)
        for (int i = 0; i <= 2 * range; ++i) {
            const float weight = 1 - min((length(float2(i - range, j - range)) - 0.5) * inverseRange, 1);
            sum += source.SampleLevel(linearSampler, first + float2(i, j) * step, 0).a * weight;
        }
    return coverage(sum);
}

// The pattern repeated from the output's top-left corner.
float4 patternAt(float4 pos)
{
    uint w, h;
    pattern.GetDimensions(w, h);
    const int2 size = int2(w, h);
    const int2 p = int2(pos.xy) % size;
    return pattern.Load(int3(p, 0));
}
