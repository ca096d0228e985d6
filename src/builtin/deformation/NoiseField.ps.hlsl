// The noise value of each pixel, drawn into a one-channel float image: six octaves of a
// cosine-blended lattice (types 0, 1, 2, 4, 5) or one layer of the second table blended
// through time (type 3). The threshold cuts the noise.
//
// The lattice's depth is the same for every pixel of a frame, so the caller blends each
// octave's two depth layers once, into one 257 × 257 block per octave (the 257th row and
// column repeat the first, for the wrap), stacked from octave 0 down. A pixel then needs
// one bilinear read per octave: reading at i + w, with w the cosine weight, blends the
// four corners exactly as weighing them one by one would.
Texture2D noise : register(t0); // the octave blocks; for type 3 the second table
SamplerState tableSampler : register(s0); // linear; wrapping for the second table
#include "Noise.hlsli"

static const float block = 257;
static const float octaves = 6;

// (1 − cos(π f)) / 2 for f in [0, 1], as (1 + sin(π (f − ½))) / 2 with the sine's series
// up to the 11th power: off by less than 1e-7, and a few multiply-adds where a general
// cosine reduces its argument and evaluates two series.
float2 cosineWeight(float2 f)
{
    const float2 x = 3.14159265 * (f - 0.5);
    const float2 x2 = x * x;
    const float2 s = x
        * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800))))));
    return (1 + s) / 2;
}

float lattice(float2 p, float octave)
{
    const float2 base = floor(p);
    const float2 w = cosineWeight(p - base);
    const float2 i = float2(int2(base) & 255);
    const float2 at = (i + w + 0.5 + float2(0, block * octave)) / float2(block, block * octaves);
    return noise.SampleLevel(tableSampler, at, 0).r;
}

float noiseValue(float2 q)
{
    const float2 p = q * cycle + offset;
    if (type == 3) {
        const float z = accelerate * 10;
        const float z0 = floor(z);
        const float t = z - z0;
        const float a = noise.SampleLevel(tableSampler, (p + 79 * z0 + 0.5) / 256, 0).r;
        const float b = noise.SampleLevel(tableSampler, (p + 79 * (z0 + 1) + 0.5) / 256, 0).r;
        return saturate(a + (b - a) * t - limit);
    }
    if (type < 0 || type > 5)
        return 0;
    float2 P = p;
    float s = 0;
    const bool signedSum = type == 0 || type == 5;
    [unroll] for (int octave = 0; octave < 6; ++octave) {
        const float l = lattice(P, octave);
        s = s * 0.5 + (signedSum ? l : abs(l));
        P = P * 0.5 + stepShift.xy;
    }
    float n;
    if (type == 0)
        n = s + 0.5;
    else if (type == 1)
        n = 1 - 2 * s;
    else if (type == 2)
        n = 2 * s;
    else if (type == 4)
        n = sin(4 * 3.14159265 * (0.5 - s + p.x / 256)) * 0.5 + 0.5;
    else
        n = sin(2 * 3.14159265 * sin(8 * 3.14159265 * s)) * 0.5 + 0.5;
    return saturate((n - limit) * limitRatio);
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    return float4(noiseValue(floor(pos.xy)), 0, 0, 1);
}
