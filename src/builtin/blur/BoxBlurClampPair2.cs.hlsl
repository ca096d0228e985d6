// The vertical and horizontal box passes of its name in one dispatch, for horizontal
// ranges up to 2.
#define PAIR_RANGE 2
#include "BoxBlurPair.hlsli"
[numthreads(8, 1, 1)]
void main(uint3 id : SV_DispatchThreadID) { boxPair(id, false, true); }
