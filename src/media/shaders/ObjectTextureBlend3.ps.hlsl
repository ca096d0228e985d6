// Textured flat object, one sample, blend mode 3.
#define OBJECT_BLEND 3
#include "ObjectTextureBlend.hlsli"
