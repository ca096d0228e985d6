// Textured flat object, one sample, blend mode 11.
#define OBJECT_BLEND 11
#include "ObjectTextureBlend.hlsli"
