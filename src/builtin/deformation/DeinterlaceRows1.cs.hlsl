// Deinterlacing of working-format images: the even rows rebuilt from the odd ones.
#define TYPE 1
#include "DeinterlaceRows.hlsli"
