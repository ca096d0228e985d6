// Any scale: one sample near 1:1, the footprint's average when minified.
#define FETCH(uv) fetchTexture(texture0, smp, uv)
#include "ObjectTextureOnColour.hlsli"
