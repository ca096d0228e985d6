// Deinterlacing of working-format images: every row blended with both neighbours.
#define TYPE 2
#include "DeinterlaceRows.hlsli"
