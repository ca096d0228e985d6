#define VERTICAL 0
#define RANDOM 1
#include "RasterRows.hlsli"
