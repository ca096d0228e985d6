// Textured flat object, one sample, blend mode 8.
#define OBJECT_BLEND 8
#include "ObjectTextureBlend.hlsli"
