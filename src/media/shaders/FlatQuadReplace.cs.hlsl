// A flat image quad replacing the frame under it.
#define MIX(o, d) (o)
#include "FlatQuad.hlsli"
