// The exponential curve before the convolution and the logarithm after it let bright
// colours dominate the average; unblurred areas come back clamped to 0..1.
#include "builtin/blur/BokehFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "media/FigureList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "media/SvgDocument.h"

namespace Effect {

namespace {

// Uploaded byte for byte as b0, so field order and padding must match the shaders; pad rounds the
// block up to 32 bytes. The direct kernels leave step and ratio at zero, as only the reduced
// branch fills them.
struct Constants {
    float offset[2], step[2], ratio[2];
    int32_t sampleNum;
    float pad;
};
} // namespace

BokehFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::BokehFilter::CommonResource::CommonResource",
        { { grow, "BokehGrow" }, { keep, "BokehKeep" }, { reduced, "BokehReduced" } });
}

BokehFilter::BokehFilter()
    : ImageFilter(L"レンズブラー", L"ぼかし", FilterObject::accepted)
{
}

// A negative figureIndex means the figure is an SVG at figure.path, drawn in white; other indices
// are looked up in the figure list with the scene size.
std::unique_ptr<Media::ResourceBuffer> BokehFilter::figureMask(const RenderContext& section, uint32_t side) const
{
    std::unique_ptr<Media::ResourceBuffer> mask;
    if (figure.figureIndex < 0) {
        const float white[4] = { 1, 1, 1, 1 };
        mask = Media::SvgDocument::renderToResourceBuffer(figure.path, side, side, white, Media::PixelFormat::unknown);
    } else if (figure.figures) {
        const auto& video = static_cast<const VideoContext&>(section);
        mask
            = figure.figures->createFigureMask(figure.figureIndex, static_cast<uint32_t>(std::max(0, video.sceneWidth)),
                static_cast<uint32_t>(std::max(0, video.sceneHeight)), side, side);
    }
    // Also reached with a null mask when the index is not negative but there is no figure list.
    if (!mask || !mask->getTexture())
        throw System::Exception(filterVideoPlace(), "the figure of the lens blur cannot be drawn.");
    return mask;
}

BokehFilter::Image BokehFilter::filterImage(RenderContext& section, Image image)
{
    Shader::ShaderSet& set = FilterPass::shaderSet(filterVideoPlace(), *image);
    // Strength 0 gives base 1, the default 32 gives 5.8 and the largest, 60, gives 10.
    const float base = 1 + 0.15f * static_cast<float>(lightStrength.getValue(section));
    auto copy = FilterPass::draw(
        filterVideoPlace(), set.exponentialCurve, *image, image->width, image->height, &base, sizeof base);
    // Only the curved copy is read from here on, so the source is released before the larger
    // images are made.
    image.reset();

    const bool keep = keepSize.value || VideoContext::of(section).keepSize;
    const auto r = static_cast<int>(std::round(range.getValue(section)));
    if (r > 0) {
        const uint32_t cw = copy->width, ch = copy->height;
        // A grown image gains r on each side: 100 pixels at r = 5 become 110.
        const uint32_t ow = keep ? cw : cw + 2 * static_cast<uint32_t>(r);
        const uint32_t oh = keep ? ch : ch + 2 * static_cast<uint32_t>(r);
        // The kernel side is odd, so it has a centre tap. r = 39 gives 79 and stays direct; r = 40
        // gives 81 and takes the reduced branch.
        const int e = 2 * r + 1;
        const float fw = static_cast<float>(cw), fh = static_cast<float>(ch);
        Constants constants {};
        std::unique_ptr<Media::ResourceBuffer> blurred;
        if (e < reducedKernel) {
            constants.sampleNum = e;
            // Half the size difference centres the output; half a kernel then goes toward low x
            // but toward high y. With 100 pixels each way and r = 5, growing gives -10.5 and 0.5,
            // keeping the size -5.5 and 5.5.
            constants.offset[0] = (fw - static_cast<float>(e) - static_cast<float>(ow)) / 2;
            constants.offset[1] = (fh + static_cast<float>(e) - static_cast<float>(oh)) / 2;
            const auto mask = figureMask(section, static_cast<uint32_t>(e));
            blurred = FilterPass::drawWith(filterVideoPlace(), keep ? commonResource->keep : commonResource->grow,
                *copy, ow, oh, Media::constantBytes(constants), { mask->getTexture() });
        } else {
            // t exceeds e / 80, so n, which is e / t rounded down plus one, never passes 80. For e
            // = 81, t is 2 and n is 41; for e = 2001, t is 26 and n is 77.
            const int t = e / reducedKernel + 1;
            const int n = (t + e) / t;
            // Reduced by t on each axis: averages of t rows, then of t columns.
            const int32_t rows[2] = { t, 0 };
            // Sizes round up so that leftover rows or columns still get a texel: 101 rows at t = 2
            // give 51.
            auto reduced = FilterPass::draw(filterVideoPlace(), set.boxAverageVertical, *copy, cw,
                (ch + static_cast<uint32_t>(t) - 1) / static_cast<uint32_t>(t), rows, sizeof rows);
            reduced = FilterPass::draw(filterVideoPlace(), set.boxAverageHorizontal, *reduced,
                (cw + static_cast<uint32_t>(t) - 1) / static_cast<uint32_t>(t), reduced->height, rows, sizeof rows);
            // Zero when the size is kept, -r when the image grows.
            const float u = (fw - static_cast<float>(ow)) / 2, v = (fh - static_cast<float>(oh)) / 2;
            constants.sampleNum = n;
            // Offsets here are in texture coordinates of the unreduced size, so one step of t / fw
            // crosses t source pixels, about one reduced texel.
            constants.ratio[0] = 1 / fw;
            constants.ratio[1] = 1 / fh;
            constants.step[0] = static_cast<float>(t) / fw;
            constants.step[1] = static_cast<float>(t) / fh;
            // With 200 pixels each way, growing at r = 40 (t = 2, n = 41), x starts at -0.2 - 0.2
            // = -0.4 and y at 0.21 - 0.2 = 0.01.
            constants.offset[0] = constants.ratio[0] * u - constants.step[0] * static_cast<float>(n - 1) / 2;
            constants.offset[1] = constants.step[1] * static_cast<float>(n + 1) / 2 + constants.ratio[1] * v;
            const auto mask = figureMask(section, static_cast<uint32_t>(n));
            // A kept size repeats the edge pixels beyond the image; a grown one must read
            // transparency there, or the edges would smear into the new margin.
            auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
            blurred = FilterPass::drawWith(filterVideoPlace(), commonResource->reduced, *reduced, ow, oh,
                Media::constantBytes(constants), { mask->getTexture() },
                samplers.get(keep ? Shader::linearClamp : Shader::linearTransparentBorder));
        }
        // With range 0 this is skipped, and the curved copy goes straight to the logarithm.
        copy = std::move(blurred);
    }
    // The logarithm must undo the curve applied above, so it takes the reciprocal of the same
    // base.
    const float baseInverse = 1 / base;
    return FilterPass::draw(
        filterVideoPlace(), set.logarithmicCurve, *copy, copy->width, copy->height, &baseInverse, sizeof baseInverse);
}

} // namespace Effect
