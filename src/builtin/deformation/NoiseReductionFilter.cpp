// One pass over the (2r + 1)² square of each pixel; the strength is spread over the
// square so that the result does not depend on its size. Working-format images go through
// the compute form, which shares each neighbour read between the pixels of a block.
#include "builtin/deformation/NoiseReductionFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"

namespace Effect {

NoiseReductionFilter::CommonResource::CommonResource()
{
    constexpr const char* place = "Effect::NoiseReductionFilter::CommonResource::CommonResource";
    for (int r = 1; r <= maxRange; ++r)
        BuiltinShaders::load(rows[size_t(r - 1)], ("NoiseReductionRows" + std::to_string(r)).c_str(), place);
    BuiltinShaders::load(smooth, "NoiseReduction", place);
}

NoiseReductionFilter::NoiseReductionFilter()
    : ImageFilter(L"ノイズ除去", L"加工", FilterObject::accepted)
{
}

NoiseReductionFilter::Image NoiseReductionFilter::filterImage(RenderContext& section, Image image)
{
    // The item keeps to 1 … 8; the shaders are made for those ranges only.
    const auto r = std::clamp(static_cast<int32_t>(std::round(range.getValue(section))), 1, CommonResource::maxRange);
    const auto side = static_cast<double>(2 * r + 1);
    const struct {
        int32_t range;
        float level, limit;
    } constants { r, static_cast<float>(strength.getValue(section) * 0.01 / (side * side)),
        static_cast<float>(threshold.getValue(section) / 512) };
    constexpr const char* place = "Effect::NoiseReductionFilter::filterVideo";
    if (!FilterPass::computable(*image))
        return FilterPass::draw(
            place, commonResource->smooth, *image, image->width, image->height, &constants, sizeof constants);
    // As NoiseReductionRows.hlsli cuts the work: 8 × 2 pixels a thread, 16 threads a group.
    return FilterPass::computeWith(place, commonResource->rows[size_t(r - 1)], *image, image->width, image->height,
        Media::constantBytes(constants), 8 * 16, 2);
}

} // namespace Effect
