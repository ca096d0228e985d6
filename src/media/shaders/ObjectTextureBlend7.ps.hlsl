// Textured flat object, one sample, blend mode 7.
#define OBJECT_BLEND 7
#include "ObjectTextureBlend.hlsli"
