// Add, subtract and screen: the blend unit mixes the premultiplied source with the frame.
#define OBJECT_TERM(s, a) ((s) * (a))
#include "ObjectTextureUnit.hlsli"
