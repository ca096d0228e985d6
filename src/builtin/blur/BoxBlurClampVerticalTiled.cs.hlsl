// The box filter pass of its name, one thread per run of a line.
#include "BoxBlurRunning.hlsli"
[numthreads(8, 8, 1)]
void main(uint3 id : SV_DispatchThreadID) { tiledLine(id, true, false, true); }
