// Textured flat object, one sample, the modes without a formula of their own (the source as it is).
#define OBJECT_BLEND 13
#include "ObjectTextureBlend.hlsli"
