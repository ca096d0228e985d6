// The box filter pass of its name, one thread per line.
#include "BoxBlurRunning.hlsli"
[numthreads(1, 1, 1)]
void main(uint3 group : SV_GroupID) { wholeLine(group, true, false, false); }
