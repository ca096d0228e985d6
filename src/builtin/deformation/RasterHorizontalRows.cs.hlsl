#define VERTICAL 0
#define RANDOM 0
#include "RasterRows.hlsli"
