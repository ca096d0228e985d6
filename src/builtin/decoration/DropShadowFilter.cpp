// The shadow is the silhouette in the shadow colour, blurred with the box blur of
// "ぼかし"; the canvas is wide enough for the object and its shifted shadow together.
#include "builtin/decoration/DropShadowFilter.h"

#include <cmath>
#include <cstdlib>

#include "builtin/common/FilterPass.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "media/ShaderSet.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {
}

DropShadowFilter::DropShadowFilter()
    : ImageFilter(L"ドロップシャドウ", L"装飾", FilterObject::refused)
{
}

void DropShadowFilter::createCommonResource() { blur_.resolve(); }

void DropShadowFilter::shareResource(EffectBase& prototype)
{
    blur_.share(dynamic_cast<DropShadowFilter&>(prototype).blur_);
}

DropShadowFilter::Image DropShadowFilter::filterImage(RenderContext& section, Image image)
{
    Shader::ShaderSet& set = FilterPass::shaderSet(filterVideoPlace(), *image);
    auto& video = VideoContext::of(section);
    const auto k = static_cast<float>(density.getValue(section) * 0.01);
    const auto c = color.getColor(section);
    const float shade[4] = { c[0] * k, c[1] * k, c[2] * k, c[3] * k };
    auto shadow = FilterPass::draw(
        filterVideoPlace(), set.alphaToColor, *image, image->width, image->height, shade, sizeof shade);
    const auto h = static_cast<int32_t>(std::round(spread.getValue(section)));
    if (h > 0)
        shadow = blur_.get().blur(std::move(shadow), h, 0, BokashiFilter::edgeGrow);
    const auto t = static_cast<int32_t>(std::round(x.getValue(section)));
    const auto v = static_cast<int32_t>(std::round(y.getValue(section)));

    if (separate.value) {
        // Only the render pipeline can draw a picture of its own through the output.
        if (auto* render = dynamic_cast<Render::RenderSection*>(&video)) {
            video.drawRecord.x += static_cast<float>(t);
            video.drawRecord.y += static_cast<float>(v);
            render->drawOutput(shadow.get());
            video.drawRecord.x -= static_cast<float>(t);
            video.drawRecord.y -= static_cast<float>(v);
        }
        return image;
    }

    const auto width = static_cast<uint32_t>(std::abs(t)) + shadow->width;
    const auto height = static_cast<uint32_t>(std::abs(v)) + shadow->height;
    auto result = Media::ResourceBuffer::createForOverwrite(width, height, image->format);
    const int32_t sx = t < 0 ? 0 : t, sy = v < 0 ? 0 : v;
    // The first draw writes every pixel: the shadow where it lies, transparent around it.
    FilterPass::place(filterVideoPlace(), *result, *shadow, sx, sy, FilterPass::noBlend);
    FilterPass::place(filterVideoPlace(), *result, *image, sx - t + h, sy - v + h, 0);
    video.drawRecord.cx -= static_cast<float>(t) / 2;
    video.drawRecord.cy -= static_cast<float>(v) / 2;
    return result;
}

} // namespace Effect
