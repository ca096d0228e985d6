// The block of both noise passes, NoiseFilter::Constants on the CPU side.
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
