// The box filter pass of its name, one thread per run of a line.
#include "BoxBlurRunning.hlsli"
[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID) { tiledLine(id, true, false, true); }
