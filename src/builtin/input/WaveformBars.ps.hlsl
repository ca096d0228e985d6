// Bars of the spectrum standing on the bottom edge: a cell is lit below its value's height.
#include "WaveformValues.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int i = cellColumn(pos.x);
    const float cy = float(res.y) * (float(size.y) - pos.y) / float(size.y);
    if (i < 0 || betweenRows(cy))
        return float4(0, 0, 0, 0);
    const int j = int(trunc(cy));
    const int k = int(trunc(float(res.y) * valueAt(i) * vol));
    return j < k ? color : float4(0, 0, 0, 0);
}
