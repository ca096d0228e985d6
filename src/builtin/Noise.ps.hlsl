// Multiplies the image by an animated lattice noise: six octaves of a cosine-blended
// lattice (types 0, 1, 2, 4, 5) or one layer of the second table blended through time
// (type 3). The threshold cuts the noise, the level sets how deep it bites.
Texture2D source : register(t0);
Texture2D noise : register(t1);
SamplerState wrapSampler : register(s0);
cbuffer Constants : register(b0)
{
    float3 stepShift; // added to the coordinates after each octave
    int type;
    float2 offset;
    float2 cycle;
    float accelerate;
    float level;
    float limit;
    float limitRatio;
    int brightnessOnly; // 1: colour only, alpha kept
};

float corner(int3 i)
{
    return noise.Load(int3((i.x + 79 * i.z) & 255, (i.y + 79 * i.z) & 255, 0)).r;
}

float lattice(float3 p)
{
    const float3 base = floor(p);
    const int3 i = int3(base);
    const float3 w = (1 - cos(3.14159265 * (p - base))) / 2;
    float v[2];
    for (int k = 0; k < 2; ++k) {
        const float bottom = lerp(corner(i + int3(0, 0, k)), corner(i + int3(1, 0, k)), w.x);
        const float top = lerp(corner(i + int3(0, 1, k)), corner(i + int3(1, 1, k)), w.x);
        v[k] = lerp(bottom, top, w.y);
    }
    return lerp(v[0], v[1], w.z);
}

float noiseValue(float2 q)
{
    const float2 p = q * cycle + offset;
    if (type == 3) {
        const float z = accelerate * 10;
        const float z0 = floor(z);
        const float t = z - z0;
        const float a = noise.SampleLevel(wrapSampler, (p + 79 * z0 + 0.5) / 256, 0).r;
        const float b = noise.SampleLevel(wrapSampler, (p + 79 * (z0 + 1) + 0.5) / 256, 0).r;
        return saturate(a + (b - a) * t - limit);
    }
    if (type < 0 || type > 5)
        return 0;
    float3 P = float3(p, accelerate);
    float s = 0;
    for (int octave = 0; octave < 6; ++octave) {
        const float l = lattice(P);
        s = s * 0.5 + ((type == 0 || type == 5) ? l : abs(l));
        P = P * 0.5 + stepShift;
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
    const float4 c = source.Load(int3(int2(pos.xy), 0));
    const float n = noiseValue(floor(pos.xy));
    const float a = level > 1 ? (2 - level) * n : 1 - level * (1 - n);
    return brightnessOnly != 0 ? float4(c.rgb * a, c.a) : c * a;
}
