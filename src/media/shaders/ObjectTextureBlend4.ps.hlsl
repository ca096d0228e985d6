// Textured flat object, one sample, blend mode 4.
#define OBJECT_BLEND 4
#include "ObjectTextureBlend.hlsli"
