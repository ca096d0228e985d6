// The coefficients are BT.601's, rounded as the key shaders round them.
#include "builtin/color/KeyColor.h"

#include <algorithm>
#include <cmath>

namespace Effect {

std::array<float, 3> KeyColor::yuv(std::array<float, 3> c)
{
    // U and V are centred on 0, with no 0.5 added: each row's coefficients sum to 0, so greys give
    // U = V = 0, while pure red gives (0.299, -0.169, 0.5).
    return { 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2], -0.169f * c[0] - 0.331f * c[1] + 0.5f * c[2],
        0.5f * c[0] - 0.419f * c[1] - 0.081f * c[2] };
}

std::array<float, 3> KeyColor::rgb(const std::array<float, 4>& colour) { return { colour[0], colour[1], colour[2] }; }

std::array<float, 3> KeyColor::rgb(const EffectItemColor& item, const RenderContext& section)
{
    return rgb(item.getColor(section));
}

int KeyColor::erosionEdge(const EffectItemNumber& edge, const RenderContext& section)
{
    // Halves round away from zero, so 2.5 gives 3.
    return std::max(0, static_cast<int>(std::lround(edge.getValue(section))));
}

// Half side 2 covers 5 × 5 pixels, each weighing 1/25 = 0.04; half side 0 gives 1.
float KeyColor::erosionWeight(int edge) { return 1.0f / static_cast<float>((2 * edge + 1) * (2 * edge + 1)); }

} // namespace Effect
