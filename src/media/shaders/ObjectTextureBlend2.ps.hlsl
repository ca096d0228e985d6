// Textured flat object, one sample, blend mode 2.
#define OBJECT_BLEND 2
#include "ObjectTextureBlend.hlsli"
