// Brightness edges: the gradient magnitude of the luma.
#define MAGNITUDE lumaMagnitude
#include "Edge.hlsli"
