// The figure convolution of a growing image: outside the source is transparent.
#include "Bokeh.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return bokehAt(pos, false); }
