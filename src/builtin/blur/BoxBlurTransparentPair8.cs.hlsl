// The vertical and horizontal box passes of its name in one dispatch, for horizontal
// ranges up to 8.
#define PAIR_RANGE 8
#include "BoxBlurPair.hlsli"
[numthreads(8, 1, 1)]
void main(uint3 id : SV_DispatchThreadID) { boxPair(id, false, false); }
