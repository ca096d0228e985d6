// The edge erosion of the keys: a pixel's keep value worn away by the keyed pixels in
// the (2 range + 1)^2 square around it (outside the image counts as keyed).
float erodedKeep(Texture2D map, int2 p, float keep, int range, float divie)
{
    uint w, h;
    map.GetDimensions(w, h);
    float sum = 0;
    for (int y = -range; y <= range; ++y)
        for (int x = -range; x <= range; ++x) {
            const int2 t = p + int2(x, y);
            if (all(t >= 0) && all(t < int2(w, h)))
                sum += map.Load(int3(t, 0)).w;
        }
    return max(0, (sum * keep * divie - 1) * range + 1);
}

// The same for the default range of 1, its square unrolled: a software rasteriser runs
// that in well under the time of the loops over a range from the constants.
float erodedKeepOne(Texture2D map, int2 p, float keep, float divie)
{
    uint w, h;
    map.GetDimensions(w, h);
    float sum = 0;
    [unroll] for (int y = -1; y <= 1; ++y)
        [unroll] for (int x = -1; x <= 1; ++x) {
            const int2 t = p + int2(x, y);
            if (all(t >= 0) && all(t < int2(w, h)))
                sum += map.Load(int3(t, 0)).w;
        }
    return max(0, (sum * keep * divie - 1) * 1 + 1);
}

// erodedKeepOne for a range of 1, erodedKeep for any other: the shaders that pass a
// literal 1 compile to the unrolled square alone.
float erodedKeepOver(Texture2D map, int2 p, float keep, int range, float divie)
{
    if (range == 1)
        return erodedKeepOne(map, p, keep, divie);
    return erodedKeep(map, p, keep, range, divie);
}
