// A zoom toward the centre: the plain average of N taps on the way from the pixel to it.
Texture2D source : register(t0);
cbuffer Constants : register(b0)
{
    int sampleNum;
    float sampleStep;
    float2 center;
    float2 offset;
};

// The taps that land outside the source add nothing, and on a grown image most of them
// do. Along one axis a tap's coordinate q + i k moves steadily with i, and its truncation
// lies in [0, size) just when the coordinate lies in (-1, size): so the taps that can
// land inside form one run of i. These are the run's ends on one axis, found a quarter
// of a pixel beyond both edges so that no rounding of the loop's own coordinate can fall
// outside them (the loop still tests every tap it reads).
float2 runOnAxis(float q, float k, float size)
{
    const float a = (-1.25 - q) / k, b = (size + 0.25 - q) / k;
    const bool inside = q > -1 && q < size;
    return k != 0 ? float2(min(a, b), max(a, b)) : (inside ? float2(-1e30, 1e30) : float2(1e30, -1e30));
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint sw, sh;
    source.GetDimensions(sw, sh);
    const int2 size = int2(sw, sh);
    const float2 q = floor(pos.xy) + 0.5 + offset;
    const float2 k = sampleStep * (center - q);
    const float2 runX = runOnAxis(q.x, k.x, float(sw)), runY = runOnAxis(q.y, k.y, float(sh));
    const int first = int(clamp(floor(max(runX.x, runY.x)), 0, sampleNum));
    const int end = int(clamp(ceil(min(runX.y, runY.y)) + 1, 0, sampleNum));
    float4 sum = float4(0, 0, 0, 0);
    for (int i = first; i < end; ++i) {
        const int2 t = int2(q + i * sampleStep * (center - q)); // truncated toward zero
        if (all(t >= 0) && all(t < size))
            sum += source.Load(int3(t, 0));
    }
    return sum / sampleNum;
}
