// Multiply: the blend unit scales the frame's colour by s × a + (1 - s.a × a).
#define OBJECT_TERM(s, a) float4((s).rgb * (a) + (1 - (s).a * (a)), (s).a * (a))
#include "ObjectTextureUnit.hlsli"
