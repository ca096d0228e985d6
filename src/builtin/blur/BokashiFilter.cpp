// Each pass is a separable box filter, so a blur costs four thin passes instead of one
// square kernel.
#include "builtin/blur/BokashiFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "media/ComputePass.h"
#include "media/ShaderSet.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::BokashiFilter::blur";

// The running sums cut into runs take every range: reading their source as a storage
// image, they cost a rasteriser on the CPU less than half of the pixel shaders' loops
// over every tap from a radius of 1 (bench/media boxPassForm). The forms give the same
// pixels.
constexpr BokashiFilter::PassForm computeForm = BokashiFilter::PassForm::tiledLines;

// The tiled shaders' groups: 8 × 8 threads, 8 lines by 8 runs (a vertical pass) or 8
// runs by 8 lines (a horizontal one), so the lanes a CPU runs together read neighbouring
// texels; runs are at least 64 pixels and at least 2 r long (as BoxBlurRunning.hlsli cuts them).
constexpr uint32_t rowGroup = 8;
uint32_t runLength(int r) { return std::max(64u, 2 * static_cast<uint32_t>(r)); }
uint32_t divideUp(uint32_t n, uint32_t d) { return (n + d - 1) / d; }

} // namespace

BokashiFilter::CommonResource::CommonResource()
{
    constexpr const char* loadPlace = "Effect::BokashiFilter::CommonResource::CommonResource";
    const char* names[3][2] = { { "BoxBlurGrowVertical", "BoxBlurGrowHorizontal" },
        { "BoxBlurTransparentVertical", "BoxBlurTransparentHorizontal" },
        { "BoxBlurClampVertical", "BoxBlurClampHorizontal" } };
    const char* pairNames[3] = { "BoxBlurGrowPair", "BoxBlurTransparentPair", "BoxBlurClampPair" };
    for (int mode = 0; mode < 3; ++mode) {
        for (int axis = 0; axis < 2; ++axis) {
            const std::string name = names[mode][axis];
            BuiltinShaders::load(passes[mode][axis], name.c_str(), loadPlace);
            BuiltinShaders::load(lines[mode][axis], name.c_str(), loadPlace);
            BuiltinShaders::load(tiledLines[mode][axis], (name + "Tiled").c_str(), loadPlace);
        }
        for (int variant = 0; variant < 3; ++variant)
            BuiltinShaders::load(
                pairs[mode][variant], (pairNames[mode] + std::to_string(pairRanges[variant])).c_str(), loadPlace);
    }
}

BokashiFilter::BokashiFilter()
    : ImageFilter(L"ぼかし", L"ぼかし", FilterObject::accepted)
{
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::pass(
    std::unique_ptr<Media::ResourceBuffer> image, int r, int edgeMode, bool vertical, PassForm form)
{
    if (r <= 0 || !image || !image->getTexture())
        return image;
    ensureCommonResource();
    if (edgeMode != edgeTransparent && edgeMode != edgeClamp)
        edgeMode = edgeGrow; // any other value is taken as growing, as blur takes it
    const bool grow = edgeMode == edgeGrow;
    const uint32_t w = image->width + (grow && !vertical ? 2 * static_cast<uint32_t>(r) : 0);
    const uint32_t h = image->height + (grow && vertical ? 2 * static_cast<uint32_t>(r) : 0);
    struct {
        int32_t width, height, range;
        float divide;
    } constants { static_cast<int32_t>(w), static_cast<int32_t>(h), r, 1.0f / static_cast<float>(2 * r + 1) };
    const int axis = vertical ? 0 : 1;
    if (form == PassForm::pixel || !image->readableAsStorage())
        return FilterPass::draw(
            place, commonResource->passes[edgeMode][axis], *image, w, h, &constants, sizeof constants);

    auto result = Media::ResourceBuffer::createForOverwrite(w, h, image->format);
    Media::ComputePass compute {
        .place = place,
        .storage = { { 0, result->getTexture() }, { 1, image->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(constants) } },
    };
    if (form == PassForm::wholeLines) {
        compute.shader = &commonResource->lines[edgeMode][axis];
        (vertical ? compute.groupsX : compute.groupsY) = vertical ? w : h;
    } else {
        compute.shader = &commonResource->tiledLines[edgeMode][axis];
        if (vertical) {
            compute.groupsX = divideUp(w, rowGroup);
            compute.groupsY = divideUp(divideUp(h, runLength(r)), rowGroup);
        } else {
            compute.groupsX = divideUp(divideUp(w, runLength(r)), rowGroup);
            compute.groupsY = divideUp(h, rowGroup);
        }
    }
    Media::runComputePass(compute);
    return result;
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::passPair(
    std::unique_ptr<Media::ResourceBuffer> image, int rV, int rH, int edgeMode)
{
    if (edgeMode != edgeTransparent && edgeMode != edgeClamp)
        edgeMode = edgeGrow;
    const int* variant
        = std::find_if(std::begin(pairRanges), std::end(pairRanges), [rH](int longest) { return rH <= longest; });
    if (rV <= 0 || rH <= 0 || rV > longestPairRangeV || variant == std::end(pairRanges) || !image
        || !image->getTexture() || !image->readableAsStorage()) {
        image = pass(std::move(image), rV, edgeMode, true, computeForm);
        return pass(std::move(image), rH, edgeMode, false, computeForm);
    }
    ensureCommonResource();
    const bool grow = edgeMode == edgeGrow;
    const uint32_t w = image->width + (grow ? 2 * static_cast<uint32_t>(rH) : 0);
    const uint32_t h = image->height + (grow ? 2 * static_cast<uint32_t>(rV) : 0);
    const struct {
        int32_t width, height, rangeV, rangeH;
        float divideV, divideH;
        int32_t unused[2];
    } constants { static_cast<int32_t>(w), static_cast<int32_t>(h), rV, rH, 1.0f / static_cast<float>(2 * rV + 1),
        1.0f / static_cast<float>(2 * rH + 1), { 0, 0 } };
    auto result = Media::ResourceBuffer::createForOverwrite(w, h, image->format);
    // As BoxBlurPair.hlsli cuts the work: 32 columns by 64 rows a thread, 8 threads a
    // group side by side.
    const auto index = variant - std::begin(pairRanges);
    Media::runComputePass({
        .place = place,
        .shader = &commonResource->pairs[edgeMode][index],
        .storage = { { 0, result->getTexture() }, { 1, image->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(constants) } },
        .groupsX = divideUp(w, 32 * 8),
        .groupsY = divideUp(h, 64),
    });
    return result;
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::blur(
    std::unique_ptr<Media::ResourceBuffer> image, int r, float s, int edgeMode)
{
    if (r == 0)
        return image;
    if (edgeMode != edgeTransparent && edgeMode != edgeClamp)
        edgeMode = edgeGrow;
    int horizontal = r, vertical = r;
    // Truncation toward zero also takes a shortened range below 1 to 0.
    if (s > 0)
        vertical = static_cast<int>((1 - s) * static_cast<float>(r));
    else if (s < 0)
        horizontal = static_cast<int>((1 + s) * static_cast<float>(r));
    // Blurs of up to 16 across (and 64 down) take two pair dispatches, which write each
    // pixel half as often as four passes (see BoxBlurPair.hlsli).
    const auto pairTakes = [](int rV, int rH) {
        return (rV == 0 && rH == 0) || (rV > 0 && rH > 0 && rV <= longestPairRangeV && rH <= pairRanges[2]);
    };
    if (pairTakes((vertical + 1) / 2, (horizontal + 1) / 2) && pairTakes(vertical / 2, horizontal / 2)) {
        image = passPair(std::move(image), (vertical + 1) / 2, (horizontal + 1) / 2, edgeMode);
        return passPair(std::move(image), vertical / 2, horizontal / 2, edgeMode);
    }
    image = pass(std::move(image), (vertical + 1) / 2, edgeMode, true, computeForm);
    image = pass(std::move(image), (horizontal + 1) / 2, edgeMode, false, computeForm);
    image = pass(std::move(image), vertical / 2, edgeMode, true, computeForm);
    return pass(std::move(image), horizontal / 2, edgeMode, false, computeForm);
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::blurOnce(
    std::unique_ptr<Media::ResourceBuffer> image, int r, int edgeMode)
{
    if (r == 0)
        return image;
    if (edgeMode != edgeTransparent && edgeMode != edgeClamp)
        edgeMode = edgeGrow;
    image = pass(std::move(image), r, edgeMode, true, computeForm);
    return pass(std::move(image), r, edgeMode, false, computeForm);
}

BokashiFilter::Image BokashiFilter::filterImage(RenderContext& section, Image image)
{
    const auto light = static_cast<int>(std::round(lightStrength.getValue(section)));
    const int mode = (keepSize.value || VideoContext::of(section).keepSize) ? edgeClamp : edgeGrow;
    const auto r = static_cast<int>(std::round(range.getValue(section)));
    const auto s = static_cast<float>(aspect.getValue(section) / 100);
    if (light <= 0 || r == 0 || !image->shaderSet)
        return blur(std::move(image), r, s, mode);
    // Bright colours weigh more in the average when it is taken over exp(colour).
    const float base = 1 + 0.15f * static_cast<float>(light);
    Shader::ShaderSet& set = *image->shaderSet;
    image = FilterPass::draw(place, set.exponentialCurve, *image, image->width, image->height, &base, sizeof base);
    image = blur(std::move(image), r, s, mode);
    const float baseInverse = 1 / base;
    return FilterPass::draw(
        place, set.logarithmicCurve, *image, image->width, image->height, &baseInverse, sizeof baseInverse);
}

} // namespace Effect
