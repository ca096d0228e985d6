// The rings move with the object's own time, so the same frame always shows the same rings.
#include "builtin/deformation/RippleFilter.h"

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/deformation/ElapsedTime.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"

namespace Effect {

// Draws travelling rings over an image in a single pixel-shader pass that keeps its size.
// filterImage has constantsFor turn the items and the object's elapsed time into the shader's
// block, then draws with a sampler that reads transparent outside the image.
RippleFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(ripple, "Ripple", "Effect::RippleFilter::CommonResource::CommonResource");
}

RippleFilter::RippleFilter()
    : ImageFilter(L"波紋", L"変形", FilterObject::accepted)
{
    positionGroup = &group;
}

RippleFilter::Constants RippleFilter::constantsFor(RenderContext& section, uint32_t w, uint32_t h) const
{
    Constants c {};
    c.center[0] = static_cast<float>(w / 2.0 + centreX.getValue(section));
    c.center[1] = static_cast<float>(h / 2.0 + centreY.getValue(section));
    // The width item starts at 1, which keeps this division finite; its default of 30 gives 1/60.
    c.multiply[0] = static_cast<float>(1 / (2 * width.getValue(section)));
    c.multiply[1] = static_cast<float>(height.getValue(section) / 2);
    c.offset = static_cast<float>(ElapsedTime::seconds(section) * speed.getValue(section));
    // One is added so that the interval is at least 1 at a spacing of 0. Both products below scale
    // with it: spacing 1 and count 3 give interval 2 and rippleNum 6.
    c.interval = spacing.value + 1;
    c.rippleNum = c.interval * count.value;
    c.amplifier = c.interval * amplification.value;
    return c;
}

RippleFilter::Image RippleFilter::filterImage(RenderContext& section, Image image)
{
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    return FilterPass::drawWith("Effect::RippleFilter::filterVideo", commonResource->ripple, *image, image->width,
        image->height, Media::constantBytes(constantsFor(section, image->width, image->height)), {},
        samplers.get(Shader::linearTransparentBorder));
}

} // namespace Effect
