// What the filters that key on a colour (the chroma key, the colour key, the colour range
// conversion) measure alike: the key colour in Y, U and V, and the erosion that softens
// the keyed edge over a square of pixels.
#pragma once

#include <array>

#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class KeyColor {
public:
    // Y, U (Cb) and V (Cr) of a colour of 0..1, with the coefficients the key shaders
    // measure the pixels with.
    static std::array<float, 3> yuv(std::array<float, 3> rgb);
    // The red, green and blue of a colour item (its alpha left out).
    static std::array<float, 3> rgb(const std::array<float, 4>& colour);
    static std::array<float, 3> rgb(const EffectItemColor& item, const RenderContext& section);
    // The erosion's half side at the section's frame: the item rounded, never below 0.
    static int erosionEdge(const EffectItemNumber& edge, const RenderContext& section);
    // The weight of one pixel of the erosion's square of half side edge.
    static float erosionWeight(int edge);
};

} // namespace Effect
