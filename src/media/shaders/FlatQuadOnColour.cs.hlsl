// A flat image quad over a frame that still holds only its background colour: the frame
// is written, not read.
#define MIX(o, d) ((o) + background * (1 - (o).a))
#include "FlatQuad.hlsli"
