// The rotation filter: adds its angles to the draw record's rotation.
#include "builtin/basic/BasicAngle.h"

#include "effect/context/VideoContext.h"

namespace Effect {

BasicAngle::BasicAngle()
    : BuiltinEffect(L"回転", typeFilter, mediaVideo, mediaVideo, L"基本効果")
{
}

std::unique_ptr<Media::ResourceBuffer> BasicAngle::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    DrawRecord& record = VideoContext::of(section).drawRecord;
    record.rx += static_cast<float>(x.getValue(section));
    record.ry += static_cast<float>(y.getValue(section));
    record.rz += static_cast<float>(z.getValue(section));
    return image;
}

} // namespace Effect
