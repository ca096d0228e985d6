// Nearest-pixel scaling reads one texel; the filtered one averages a pixel's footprint
// when it shrinks, so a large reduction does not alias. Halving a working-format image,
// the commonest reduction, is a compute pass that reads each texel once.
#include "builtin/deformation/ResizeFilter.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"

namespace Effect {

// Rescales an image on the GPU in one pass. filterImage turns the items into two scales, lets
// targetSize settle the pixel size and then picks the pass: nearest pixel if asked for, the
// compute pass for an exact halving, otherwise the resize shader that the image's own shader set
// carries. The warned member carries over between calls, so that a size already reported is not
// logged again.
ResizeFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::ResizeFilter::CommonResource::CommonResource",
        { { nearest, "ResizeNearest" }, { half, "ResizeHalf" } });
}

ResizeFilter::ResizeFilter()
    : ImageFilter(L"リサイズ", L"変形", FilterObject::refused)
{
}

ResizeFilter::Size ResizeFilter::targetSize(uint32_t width, uint32_t height, double sx, double sy, uint32_t limit)
{
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(sx > 0) || !(sy > 0))
        return {};
    double w = std::round(width * sx), h = std::round(height * sy);
    if (w < 1 || h < 1)
        return {};
    Size size;
    const double largest = std::max(w, h);
    if (largest > limit) {
        // One factor serves both sides: 20000 × 5000 with a limit of 10000 gives 0.5 and so 10000
        // × 2500. Rounding down keeps the result within the limit, and the floor of 1 saves a thin
        // image, since 20000 × 1 would otherwise lose its height.
        const double factor = limit / largest;
        w = std::max(1.0, std::floor(w * factor));
        h = std::max(1.0, std::floor(h * factor));
        size.bounded = true;
    }
    size.width = static_cast<uint32_t>(w);
    size.height = static_cast<uint32_t>(h);
    return size;
}

ResizeFilter::Image ResizeFilter::filterImage(RenderContext& section, Image image)
{
    const double f = scale.getValue(section) * 0.01;
    const double width = image->width, height = image->height;
    double bx = x.getValue(section) * 0.01, by = y.getValue(section) * 0.01;
    if (pixelSize.value) {
        // Pixel counts become ratios here, so the overall scale still applies: 100 pixels of a 400
        // pixel width give 0.25, and a scale of 50 then makes it 50 pixels.
        bx = std::round(x.getValue(section)) / width;
        by = std::round(y.getValue(section)) / height;
    }
    const double sx = f * bx, sy = f * by;
    if (sx == 1 && sy == 1)
        return image;
    const Size size = targetSize(image->width, image->height, sx, sy, Media::ResourceBuffer::maxSize);
    // Both sides are packed into one number, width in the upper half. The initial all-ones value
    // matches no size produced here, so the first problem is always logged.
    const uint64_t key = (static_cast<uint64_t>(size.width) << 32) | size.height;
    if ((size.width == 0 || size.bounded) && warned != key) {
        warned = key;
        if (size.width == 0)
            System::Log::warn(filterVideoPlace(),
                "resize to %g × %g of a %u × %u image leaves no pixel; the object is not drawn", sx, sy, image->width,
                image->height);
        else
            System::Log::warn(filterVideoPlace(),
                "resize to %g × %g of a %u × %u image exceeds the largest image (%u); drawn at %u × %u", sx, sy,
                image->width, image->height, Media::ResourceBuffer::maxSize, size.width, size.height);
    }
    if (size.width == 0)
        return nullptr;
    // Source pixels per output pixel, taken from the final size and not from sx and sy, which
    // rounding or the limit may have left behind: 101 pixels at 50 % become 51, a ratio of about
    // 1.98.
    const float inverse[2] = { static_cast<float>(width / size.width), static_cast<float>(height / size.height) };
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    if (noInterpolation.value)
        return FilterPass::drawWith(filterVideoPlace(), commonResource->nearest, *image, size.width, size.height,
            Media::constantBytes(inverse), {}, samplers.get(Shader::pointClamp));
    // Only an exact 2:1 on both sides qualifies. A width of 641 halves to 321, and 642 is not 641,
    // so it takes the draw below.
    if (FilterPass::computable(*image) && size.width * 2 == image->width && size.height * 2 == image->height) {
        // ResizeHalf.cs.hlsl cuts the work as computeRows counts it: 8 rows of a column a
        // thread, 64 threads a group.
        return FilterPass::computeRows(filterVideoPlace(), commonResource->half, *image, size.width, size.height, {});
    }
    if (!image->shaderSet)
        return image;
    return FilterPass::drawWith(filterVideoPlace(), image->shaderSet->resize, *image, size.width, size.height,
        Media::constantBytes(inverse), {}, samplers.get(Shader::linearClamp));
}

} // namespace Effect
