// The wave is centred on the image's middle row and scrolls with the object's own time.
// Working-format images run as compute passes (see RasterRows.hlsli).
#include "builtin/deformation/RasterFilter.h"

#include <cmath>
#include <numbers>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/FixedTextures.h"
#include "builtin/deformation/ElapsedTime.h"
#include "effect/context/VideoContext.h"

namespace Effect {

// Bends an image into a sine wave on the GPU. The constructor loads eight shader variants, and
// filterImage picks one by direction, by random amplitude and by whether the image can go through
// a compute pass. Both kinds of pass get the same constants and output size, which filterImage
// works out beforehand from the items at the current frame and the object's elapsed time.
RasterFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::RasterFilter::CommonResource::CommonResource",
        { { shaders[0][0], "RasterHorizontal" }, { shaders[0][1], "RasterHorizontalRandom" },
            { shaders[1][0], "RasterVertical" }, { shaders[1][1], "RasterVerticalRandom" },
            { rows[0][0], "RasterHorizontalRows" }, { rows[0][1], "RasterHorizontalRandomRows" },
            { rows[1][0], "RasterVerticalRows" }, { rows[1][1], "RasterVerticalRandomRows" } });
}

RasterFilter::RasterFilter()
    : ImageFilter(L"ラスター", L"変形", FilterObject::accepted)
{
}

RasterFilter::Image RasterFilter::filterImage(RenderContext& section, Image image)
{
    const auto h1 = static_cast<int32_t>(std::round(amplitude.getValue(section)));
    const auto h2 = static_cast<int32_t>(std::round(wavelength.getValue(section)));
    // The test comes after rounding, so a width of 0.4 counts as 0. A wavelength of 0 must not get
    // further, because h2 is a divisor below.
    if (h1 == 0 || h2 == 0)
        return image;
    const bool keep = VideoContext::of(section).keepSize != 0;
    const bool down = vertical.value != 0, randomWave = randomAmplitude.value != 0;
    const auto n = static_cast<int32_t>(down ? image->width : image->height);
    Constants c {};
    c.type = randomWave ? 1 : 0;
    c.length = static_cast<float>(h1);
    c.offset = keep ? static_cast<float>(h1) : 0;
    c.PI2divideRange = static_cast<float>(2 * std::numbers::pi / h2);
    c.divideRange = 1.0f / static_cast<float>(h2);
    // The added whole wavelengths leave the sine's phase alone but lift the start above half the
    // image: with n = 1080 and h2 = 100 it is 11 * 100 - 540 = 560 at time 0.
    c.cycle = static_cast<float>(period.getValue(section) * h2 * ElapsedTime::seconds(section)
        + static_cast<double>((n / h2 + 1) * h2) - n / 2.0);
    // Leaves room for the swing on both sides: a width of 100 turns 640 × 480 into 840 × 480, or
    // into 640 × 680 when vertical.
    const uint32_t grow = keep ? 0 : 2 * static_cast<uint32_t>(h1);
    const uint32_t w = image->width + (down ? 0 : grow), h = image->height + (down ? grow : 0);
    std::vector<std::shared_ptr<Platform::Gpu::Texture>> more;
    if (randomWave)
        more.push_back(FixedTextures::random()->getTexture());
    if (FilterPass::computable(*image)) {
        // RasterRows.hlsli's groups: 64 threads of 8 pixels each along one row or column.
        constexpr uint32_t run = 64 * 8;
        return FilterPass::computeWith("Effect::RasterFilter::filterVideo", commonResource->rows[down][randomWave],
            *image, w, h, Media::constantBytes(c), down ? 1 : run, down ? run : 1, more);
    }
    return FilterPass::drawWith("Effect::RasterFilter::filterVideo", commonResource->shaders[down][randomWave], *image,
        w, h, Media::constantBytes(c), more);
}

} // namespace Effect
