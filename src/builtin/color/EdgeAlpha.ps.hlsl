// Alpha edges: the gradient magnitude of the alpha.
#define MAGNITUDE alphaMagnitude
#include "Edge.hlsli"
