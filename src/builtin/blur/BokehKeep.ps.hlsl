// The figure convolution of an image that keeps its size: the edge pixels repeat.
#include "Bokeh.hlsli"
float4 main(float4 pos : SV_Position) : SV_Target { return bokehAt(pos, true); }
