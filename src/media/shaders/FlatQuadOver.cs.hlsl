// A flat image quad over the frame: the over blend of the fragment form.
#define MIX(o, d) ((o) + (d) * (1 - (o).a))
#include "FlatQuad.hlsli"
