// The transparency filter: multiplies the draw record's opacity.
#include "builtin/basic/BasicAlpha.h"

#include "effect/context/VideoContext.h"

namespace Effect {

BasicAlpha::BasicAlpha()
    : BuiltinEffect(L"透明度", typeFilter, mediaVideo, mediaVideo, L"基本効果")
{
}

std::unique_ptr<Media::ResourceBuffer> BasicAlpha::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    VideoContext::of(section).drawRecord.alpha *= static_cast<float>(1 - transparency.getValue(section) / 100);
    return image;
}

} // namespace Effect
