// The disc's radius is the image's half perimeter over π, so the width runs once round
// the circle and the height from the centre ring to the rim.
#include "builtin/deformation/PolarFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"

namespace Effect {

PolarFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(polar, "Polar", "Effect::PolarFilter::CommonResource::CommonResource");
}

PolarFilter::PolarFilter()
    : ImageFilter(L"極座標変換", L"変形", FilterObject::refused)
{
}

PolarFilter::Constants PolarFilter::constantsFor(RenderContext& section, uint32_t width, uint32_t height) const
{
    constexpr double pi = std::numbers::pi;
    const double w = width, h = height;
    const double centre = centreWidth.getValue(section);
    // Zoom scales only the ring's depth; the centre width is added unscaled. A 400 × 228 image at
    // 100 % with no centre gives 628 / π ≈ 200.
    const double r = zoom.getValue(section) / 100 * (w + h) / pi + centre;
    double angle = rotation.getValue(section);
    // Whole turns bring a negative angle to 0 or above, so -90 becomes 270; angles above 360 stay
    // as they are.
    while (angle < 0)
        angle += 360;
    // Radians of twist per pixel of radius: a swirl of 1 adds up to one full turn between centre
    // ring and rim. With no depth between them the 0 avoids dividing by zero.
    const double pia = r > centre ? swirl.getValue(section) * 2 * pi / (r - centre) : 0;
    Constants c {};
    c.rsize = static_cast<float>(r);
    c.offset = static_cast<float>(centre);
    c.pix = static_cast<float>(angle * 2 * pi / 360 + 3.5 * pi);
    c.pia = static_cast<float>(pia);
    // Taken without sign, so both swirl directions give the same value, and capped at the image
    // width. Swirl 1, width 400 and depth 200 give about 5.7.
    c.pio = static_cast<float>(std::min(std::abs(pia * w * 2 * std::numbers::sqrt2 / (2 * pi)), w));
    c.kx = static_cast<float>(w / (2 * pi));
    c.ky = static_cast<float>((h + centre) / r);
    return c;
}

PolarFilter::Image PolarFilter::filterImage(RenderContext& section, Image image)
{
    const Constants c = constantsFor(section, image->width, image->height);
    // Rounded up so that the full diameter fits.
    const auto side = static_cast<uint32_t>(std::ceil(2 * static_cast<double>(c.rsize)));
    VideoContext& video = VideoContext::of(section);
    // The disc is built around the middle of the new square, so the source's centre offset is
    // dropped.
    video.drawRecord.cx = 0;
    video.drawRecord.cy = 0;
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    return FilterPass::drawWith("Effect::PolarFilter::filterVideo", commonResource->polar, *image, side, side,
        Media::constantBytes(c), {}, samplers.get(Shader::linearMirrorAcrossBorderDown));
}

} // namespace Effect
