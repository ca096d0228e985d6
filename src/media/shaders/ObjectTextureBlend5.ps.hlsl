// Textured flat object, one sample, blend mode 5.
#define OBJECT_BLEND 5
#include "ObjectTextureBlend.hlsli"
