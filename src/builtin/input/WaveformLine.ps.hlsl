// The waveform as a line: each column joins the level of its value with the next one's,
// and the rows between the neighbours' levels fade in as the line climbs or falls to them.
#include "WaveformValues.hlsli"

int level(int k)
{
    return int(trunc(float(res.y) * (valueAt(k) * vol + 0.5)));
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    const int i = cellColumn(pos.x);
    const float cy = float(res.y) * pos.y / float(size.y);
    if (i < 0 || betweenRows(cy))
        return float4(0, 0, 0, 0);
    const int j = int(trunc(cy));
    const int before = level(i - 1), l0 = level(i), l1 = level(i + 1), after = level(i + 2);
    if ((l0 <= j && j <= l1 + 1) || (l1 <= j && j <= l0 + 1))
        return color;
    // The denominators below are never 0 where they are used: those rows are drawn whole above.
    float a = 0;
    if (before <= j && j <= l0 + 1)
        a = float(j - before) / float(l0 + 1 - before);
    else if (l0 <= j && j <= before + 1)
        a = float(j - before - 1) / float(l0 - before - 1);
    float c = a;
    if (l1 <= j && j <= after + 1)
        c = a + float(j - after - 1) / float(l1 - after - 1);
    else if (after <= j && j <= l1 + 1)
        c = a + float(j - after) / float(l1 + 1 - after);
    return color * saturate(c);
}
