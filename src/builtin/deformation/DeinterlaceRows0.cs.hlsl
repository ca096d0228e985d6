// Deinterlacing of working-format images: the odd rows rebuilt from the even ones.
#define TYPE 0
#include "DeinterlaceRows.hlsli"
