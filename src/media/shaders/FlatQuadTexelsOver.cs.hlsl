// A flat image quad on whole pixels at 1:1 over the frame: the over blend of the fragment form.
#define MIX(o, d) ((o) + (d) * (1 - (o).a))
#define TEXELS
#include "FlatQuad.hlsli"
