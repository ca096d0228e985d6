// Textured flat object, one sample, blend mode 9.
#define OBJECT_BLEND 9
#include "ObjectTextureBlend.hlsli"
