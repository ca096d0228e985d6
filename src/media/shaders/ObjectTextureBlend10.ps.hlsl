// Textured flat object, one sample, blend mode 10.
#define OBJECT_BLEND 10
#include "ObjectTextureBlend.hlsli"
