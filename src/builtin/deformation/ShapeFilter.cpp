// The blurred copy repeats the edge pixels outside the image, so the border does not
// darken as it would against transparent black.
#include "builtin/deformation/ShapeFilter.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"

namespace Effect {

ShapeFilter::CommonResource::CommonResource()
    : blur(registeredEffect<BokashiFilter>(L"ぼかし"))
{
    BuiltinShaders::load(sharpen, "Sharpen", "Effect::ShapeFilter::CommonResource::CommonResource");
}

ShapeFilter::ShapeFilter()
    : ImageFilter(L"シャープ", L"加工", FilterObject::accepted)
{
}

ShapeFilter::Image ShapeFilter::filterImage(RenderContext& section, Image image)
{
    const auto a = static_cast<int>(std::round(range.getValue(section)));
    const auto level = static_cast<float>(strength.getValue(section) * 0.01);
    auto blurred = commonResource->blur->blur(image->clone(), a, 0, BokashiFilter::edgeClamp);
    return FilterPass::drawWith("Effect::ShapeFilter::filterVideo", commonResource->sharpen, *image, image->width,
        image->height, Media::constantBytes(level), { blurred->getTexture() });
}

} // namespace Effect
