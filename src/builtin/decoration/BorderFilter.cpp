// The outline is drawn first on a canvas grown by the size, then the image over it.
#include "builtin/decoration/BorderFilter.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/MediaPattern.h"
#include "catalogue/InputSources.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"

namespace Effect {

namespace {

// Draws a border around an image, by a method that depends on its size. filterImage rounds the
// items, gets the pattern, lets drawOutline make the outline and places the source over it.
// drawOutline fills one constant block for whichever shaders it picks: row sums up to rowLimit,
// direct sums up to directLimit, and spaced samples beyond that, taken from a reduced image for a
// colour but from the source for a pattern.
struct Constants {
    float color[4];
    float offset[2];
    float step[2];
    float ratio[2];
    int32_t range;
    float inverseRange;
    float limit;
    int32_t firstRow;
    float unused[2];
};
// The shaders read this block by byte offset, so the fields must keep their order; unused pads 56
// bytes of data to a multiple of 16, as constant buffers need.
static_assert(sizeof(Constants) == 64);
} // namespace

BorderFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::BorderFilter::CommonResource::CommonResource",
        { { color, "BorderColor" }, { colorReduced, "BorderColorReduced" }, { pattern, "BorderPattern" },
            { patternReduced, "BorderPatternReduced" }, { rows, "BorderRows" }, { colorRows, "BorderColorRows" },
            { patternRows, "BorderPatternRows" } });
}

BorderFilter::BorderFilter()
    : ImageFilter(L"縁取り", L"装飾", FilterObject::refused)
{
}

std::wstring BorderFilter::mediaFileFilter()
{
    return std::wstring(InputSources::imageFilter()) + InputSources::videoFilter();
}

void BorderFilter::preInputVideo(RenderContext& section) { patternFile.preloadImage(VideoContext::of(section), true); }

bool BorderFilter::isSupportedFile(const std::wstring& path)
{
    // Index 0 stands for no match in the pattern's own filter.
    return System::FileName::findFilterIndex(patternFile.fileFilter.c_str(), path) != 0;
}

// a is the border size in pixels and must be at least 1, because the code divides by it; b is the
// softness in percent.
std::unique_ptr<Media::ResourceBuffer> BorderFilter::drawOutline(const Media::ResourceBuffer& image, int32_t a,
    int32_t b, const std::array<float, 4>& colour, const Media::ResourceBuffer* patternImage)
{
    const uint32_t w = image.width + 2 * static_cast<uint32_t>(a), h = image.height + 2 * static_cast<uint32_t>(a);
    Constants c {};
    for (int i = 0; i < 4; ++i)
        c.color[i] = colour[i];
    std::vector<std::shared_ptr<Platform::Gpu::Texture>> more;
    if (patternImage)
        more.push_back(patternImage->getTexture());
    if (a <= directLimit) {
        c.range = a;
        c.inverseRange = 1.0f / static_cast<float>(a);
        c.offset[0] = c.offset[1] = static_cast<float>(-a);
        // The added 1 keeps limit at 1 or more even for softness 0. Size 20 with softness 50 gives
        // spread 11 and limit 121.
        const float spread = static_cast<float>(a) * static_cast<float>(b) / 100 + 1;
        c.limit = spread * spread;
        if (a <= rowLimit) {
            // The row sums span the output's width and the image's rows.
            const auto near = FilterPass::drawWith(
                filterVideoPlace(), commonResource->rows, image, w, image.height, Media::constantBytes(c), {});
            std::unique_ptr<Media::ResourceBuffer> far;
            // One pass holds four row distances starting at firstRow, so sizes 1 to 3 need no
            // second image.
            if (a >= 4) {
                Constants farConstants = c;
                farConstants.firstRow = 4;
                far = FilterPass::drawWith(filterVideoPlace(), commonResource->rows, image, w, image.height,
                    Media::constantBytes(farConstants), {});
            }
            // The null entry holds the pattern's slot t1, so that the far rows stay at t2 when a
            // plain colour is drawn.
            const std::vector<std::shared_ptr<Platform::Gpu::Texture>> textures { more.empty() ? nullptr : more[0],
                far ? far->getTexture() : nullptr };
            return FilterPass::drawWith(filterVideoPlace(),
                patternImage ? commonResource->patternRows : commonResource->colorRows, *near, w, h,
                Media::constantBytes(c), textures);
        }
        return FilterPass::drawWith(filterVideoPlace(), patternImage ? commonResource->pattern : commonResource->color,
            image, w, h, Media::constantBytes(c), more);
    }
    // m is the reduction factor and n the sample range in reduced steps, which stays within
    // directLimit: size 100 gives m = 3 and n = 34, size 79 gives m = 2 and n = 40.
    const int32_t m = a / directLimit + 1;
    const int32_t n = (a + a / directLimit + 1) / m;
    const float sw = static_cast<float>(image.width), sh = static_cast<float>(image.height);
    c.range = n;
    c.inverseRange = 1.0f / static_cast<float>(n);
    c.ratio[0] = 1 / sw;
    c.ratio[1] = 1 / sh;
    const auto reach = static_cast<float>(2 * (m - 1) + a);
    c.step[0] = reach / sw / static_cast<float>(n);
    c.step[1] = reach / sh / static_cast<float>(n);
    // Offsets and steps are in texture coordinates here, not pixels. The start lies n steps before
    // the spot the output pixel maps to, itself shifted by the canvas growth a.
    c.offset[0] = static_cast<float>(-a) / sw - static_cast<float>(n) * c.step[0];
    c.offset[1] = static_cast<float>(-a) / sh - static_cast<float>(n) * c.step[1];
    // Measured in steps, hence n in place of a.
    const float spread = static_cast<float>(n) * static_cast<float>(b) / 100 + 1;
    c.limit = spread * spread;
    if (!image.shaderSet || !image.samplerStateList)
        throw System::Exception(filterVideoPlace(), "shader resources not available.");
    // Samples beyond the image's edge read as transparent, so they add nothing to the border.
    const auto& sampler = image.samplerStateList->get(Shader::linearTransparentBorder);
    if (patternImage)
        return FilterPass::drawWith(
            filterVideoPlace(), commonResource->patternReduced, image, w, h, Media::constantBytes(c), more, sampler);
    // Box averages of m × m texels: the columns first, then the rows.
    const int32_t reduce[2] = { m, 0 };
    // Rounded up so that a last, partial block keeps its texel: width 101 with m = 3 gives 34.
    const uint32_t rw = (image.width + static_cast<uint32_t>(m) - 1) / static_cast<uint32_t>(m);
    const uint32_t rh = (image.height + static_cast<uint32_t>(m) - 1) / static_cast<uint32_t>(m);
    const auto columns = FilterPass::draw(
        filterVideoPlace(), image.shaderSet->boxAverageVertical, image, image.width, rh, reduce, sizeof reduce);
    const auto reduced = FilterPass::draw(
        filterVideoPlace(), image.shaderSet->boxAverageHorizontal, *columns, rw, rh, reduce, sizeof reduce);
    return FilterPass::drawWith(
        filterVideoPlace(), commonResource->colorReduced, *reduced, w, h, Media::constantBytes(c), {}, sampler);
}

BorderFilter::Image BorderFilter::filterImage(RenderContext& section, Image image)
{
    const auto a = static_cast<int32_t>(std::round(size.getValue(section)));
    // Sizes under 0.5 round to 0 and end here, which keeps zero out of drawOutline's divisions.
    if (a <= 0)
        return image;
    const MediaPattern pattern(patternFile, section, true, filterVideoPlace());
    if (pattern.missing())
        return image;
    const auto b = static_cast<int32_t>(std::round(softness.getValue(section)));
    // The pattern object has to outlive this call, which gets only a raw pointer; a null one
    // selects the colour shaders.
    auto outline = drawOutline(*image, a, b, color.getColor(section), pattern.image.get());
    FilterPass::place(filterVideoPlace(), *outline, *image, a, a, 0);
    return outline;
}

} // namespace Effect
