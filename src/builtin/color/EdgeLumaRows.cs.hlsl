// Brightness edges: the gradient magnitude of the luma, for working-format images.
#define MAGNITUDE lumaMagnitude
#include "EdgeRows.hlsli"
