// Textured flat object, one sample, blend mode 6.
#define OBJECT_BLEND 6
#include "ObjectTextureBlend.hlsli"
