// A flat image quad on whole pixels at 1:1 replacing the frame under it.
#define MIX(o, d) (o)
#define TEXELS
#include "FlatQuad.hlsli"
