// Textured flat object, one sample, blend mode 1.
#define OBJECT_BLEND 1
#include "ObjectTextureBlend.hlsli"
