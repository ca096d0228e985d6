// Bars of the spectrum growing from the middle both ways, res.y cells in each half.
#include "WaveformValues.hlsli"

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int i = cellColumn(pos.x);
    const float cy = float(res.y) * abs(float(size.y) - 2.0 * pos.y) / float(size.y);
    if (i < 0 || betweenRows(cy))
        return float4(0, 0, 0, 0);
    const int j = int(trunc(cy));
    const int k = int(trunc(float(res.y) * valueAt(i) * vol));
    return k >= j ? color : float4(0, 0, 0, 0);
}
