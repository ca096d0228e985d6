// How far a colour's hue and saturation lie from a key's, for the chroma key and the
// colour range conversion. rgb is the un-premultiplied colour; the result holds x the
// saturation distance, yz the colour's chroma, w how much of the pixel to keep (0 inside
// the key's ranges, rising to 1 within an eighth outside them). Needs ColorMath.hlsli,
// which the filter's own include brings in.

float4 keyDifference(float3 rgb, float keyH, float keyS, float lenH, float lenS)
{
    const float2 uv = rgbToYcc(rgb).yz;
    // A grey pixel has no hue: atan2 of (0, 0) is not defined on every GPU.
    const float h = all(uv == 0) ? 0 : atan2(uv.y, uv.x) / 3.14159265;
    const float s = length(uv);
    const float turn = abs(h - keyH);
    // Selected, not branched (see PixelRows.hlsli).
    const float dh = turn >= 1 ? 2 - turn : turn;
    const float outside = max(dh - lenH, 0);
    const float x = max(abs(keyS - s) / keyS, 8 * outside);
    const float w = min(8 * (outside + max(abs(s - keyS) - lenS, 0)), 1);
    return float4(x, uv, w);
}
