// Each pass is a separable box filter, so a blur costs four thin passes instead of one
// square kernel.
#include "builtin/BokashiFilter.h"

#include <cmath>

#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "media/ShaderSet.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::BokashiFilter::blur";
} // namespace

// Loads the six shaders that pass() picks from. The rows of names follow the edge mode constants
// (0 grow, 1 transparent, 2 clamp) and the columns put vertical first, so a change to either order
// has to be made in pass() and in the constants too.
BokashiFilter::CommonResource::CommonResource()
{
    constexpr const char* loadPlace = "Effect::BokashiFilter::CommonResource::CommonResource";
    const char* names[3][2] = { { "BoxBlurGrowVertical", "BoxBlurGrowHorizontal" },
        { "BoxBlurTransparentVertical", "BoxBlurTransparentHorizontal" },
        { "BoxBlurClampVertical", "BoxBlurClampHorizontal" } };
    for (int mode = 0; mode < 3; ++mode)
        for (int axis = 0; axis < 2; ++axis)
            BuiltinShaders::load(passes[mode][axis], names[mode][axis], loadPlace);
}

BokashiFilter::BokashiFilter()
    : EffectBase(L"ぼかし", typeFilter, mediaVideo, mediaVideo, L"ぼかし")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> BokashiFilter::createInstance() { return std::make_shared<BokashiFilter>(); }

void BokashiFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// Takes a share of the prototype's shaders instead of loading them again. The cast is to a
// reference, so a prototype of another class throws std::bad_cast.
void BokashiFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<BokashiFilter&>(prototype).commonResource;
}

// One box average along one axis. It takes the image over and gives back either that same image or
// the newly drawn one.
std::unique_ptr<Media::ResourceBuffer> BokashiFilter::pass(
    std::unique_ptr<Media::ResourceBuffer> image, int r, int edgeMode, bool vertical)
{
    // A range of 0 is ordinary here: blur() halves its ranges, so a range of 1 gives a first pass
    // of 1 and a second of 0.
    if (r <= 0 || !image || !image->getTexture())
        return image;
    if (!commonResource)
        createCommonResource();
    const bool grow = edgeMode == edgeGrow;
    // Only the axis being blurred grows, by r on each side: a 100 pixel wide image with r 3
    // becomes 106 wide and keeps its height.
    const uint32_t w = image->width + (grow && !vertical ? 2 * static_cast<uint32_t>(r) : 0);
    const uint32_t h = image->height + (grow && vertical ? 2 * static_cast<uint32_t>(r) : 0);
    // The field order is the shader's b0 layout. The size is that of the result, not of the
    // source, and divide is the weight of one sample: r 2 covers 5 pixels, each counting 0.2.
    struct {
        int32_t width, height, range;
        float divide;
    } constants { static_cast<int32_t>(w), static_cast<int32_t>(h), r, 1.0f / static_cast<float>(2 * r + 1) };
    return FilterPass::draw(
        place, commonResource->passes[edgeMode][vertical ? 0 : 1], *image, w, h, &constants, sizeof constants);
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::blur(
    std::unique_ptr<Media::ResourceBuffer> image, int r, float s, int edgeMode)
{
    if (r == 0)
        return image;
    // An unknown mode becomes grow, which also keeps the index into passes within its three rows.
    if (edgeMode != edgeTransparent && edgeMode != edgeClamp)
        edgeMode = edgeGrow;
    int horizontal = r, vertical = r;
    // Truncation toward zero also takes a shortened range below 1 to 0.
    if (s > 0)
        vertical = static_cast<int>((1 - s) * static_cast<float>(r));
    else if (s < 0)
        horizontal = static_cast<int>((1 + s) * static_cast<float>(r));
    // Each range is split in two halves that add up to it, the larger first: 5 becomes 3 and 2. A
    // growing image 100 wide thus goes to 106 and then 110, the full range on each side.
    image = pass(std::move(image), (vertical + 1) / 2, edgeMode, true);
    image = pass(std::move(image), (horizontal + 1) / 2, edgeMode, false);
    image = pass(std::move(image), vertical / 2, edgeMode, true);
    return pass(std::move(image), horizontal / 2, edgeMode, false);
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::blurOnce(
    std::unique_ptr<Media::ResourceBuffer> image, int r, int edgeMode)
{
    if (r == 0)
        return image;
    // The same fallback as in blur(), needed here because pass() indexes the shaders with the mode
    // unchecked.
    if (edgeMode != edgeTransparent && edgeMode != edgeClamp)
        edgeMode = edgeGrow;
    image = pass(std::move(image), r, edgeMode, true);
    return pass(std::move(image), r, edgeMode, false);
}

std::unique_ptr<Media::ResourceBuffer> BokashiFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const auto light = static_cast<int>(std::round(lightStrength.getValue(section)));
    const int mode = (keepSize.value || VideoContext::of(section).keepSize) ? edgeClamp : edgeGrow;
    const auto r = static_cast<int>(std::round(range.getValue(section)));
    const auto s = static_cast<float>(aspect.getValue(section) / 100);
    // Without light the curves are not needed, and with range 0 they would only be applied and
    // undone again. A missing image also goes this way, since pass() hands it back untouched.
    if (light <= 0 || r == 0 || !image || !image->getTexture() || !image->shaderSet)
        return blur(std::move(image), r, s, mode);
    // Bright colours weigh more in the average when it is taken over exp(colour).
    const float base = 1 + 0.15f * static_cast<float>(light);
    Shader::ShaderSet& set = *image->shaderSet;
    image = FilterPass::draw(place, set.exponentialCurve, *image, image->width, image->height, &base, sizeof base);
    image = blur(std::move(image), r, s, mode);
    // The logarithmic curve gets the reciprocal of the base, 0.25 for a base of 4, to bring the
    // averaged values back to colours.
    const float baseInverse = 1 / base;
    return FilterPass::draw(
        place, set.logarithmicCurve, *image, image->width, image->height, &baseInverse, sizeof baseInverse);
}

} // namespace Effect
