// Alpha edges: the gradient magnitude of the alpha, for working-format images.
#define MAGNITUDE alphaMagnitude
#include "EdgeRows.hlsli"
