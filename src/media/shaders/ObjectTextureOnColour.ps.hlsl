// At 1:1 or magnified: one sample.
#define FETCH(uv) texture0.SampleLevel(smp, uv, 0)
#include "ObjectTextureOnColour.hlsli"
