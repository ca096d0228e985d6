// Textured flat object, one sample, blend mode 12.
#define OBJECT_BLEND 12
#include "ObjectTextureBlend.hlsli"
