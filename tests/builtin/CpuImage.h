// A picture the filter tests compute on the CPU to compare a GPU result with: its size
// and premultiplied pixels row by row, read with the edge rules the shaders use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/ImageCheck.h"

namespace TestSupport {

struct CpuImage {
    uint32_t w = 0, h = 0;
    std::vector<Pixel> p;

    static CpuImage blank(uint32_t w, uint32_t h) { return { w, h, std::vector<Pixel>(size_t(w) * h) }; }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < int(w) && y < int(h); }
    // Outside the picture is transparent.
    Pixel at(int x, int y) const { return inside(x, y) ? p[size_t(y) * w + size_t(x)] : Pixel {}; }
    // Outside the picture repeats its edge.
    Pixel clamped(int x, int y) const { return at(std::clamp(x, 0, int(w) - 1), std::clamp(y, 0, int(h) - 1)); }
    Pixel& ref(int x, int y) { return p[size_t(y) * w + size_t(x)]; }

    CpuImage map(const std::function<Pixel(const Pixel&, uint32_t x, uint32_t y)>& f) const
    {
        CpuImage out { w, h, {} };
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                out.p.push_back(f(p[size_t(y) * w + x], x, y));
        return out;
    }
};

inline Pixel scaled(Pixel p, float k)
{
    for (int c = 0; c < 4; ++c)
        p[c] *= k;
    return p;
}

inline Pixel plus(Pixel a, const Pixel& b)
{
    for (int c = 0; c < 4; ++c)
        a[c] += b[c];
    return a;
}

// sum += weight × p, channel by channel.
inline void add(Pixel& sum, const Pixel& p, float weight)
{
    for (int c = 0; c < 4; ++c)
        sum[c] += weight * p[c];
}

} // namespace TestSupport
