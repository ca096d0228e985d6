// The material setting: the lit output reads the shine of the draw record.
#include "builtin/control/MaterialSetting.h"

#include "effect/context/VideoContext.h"

namespace Effect {

MaterialSetting::MaterialSetting()
    : BuiltinEffect(L"材質設定(カメラ制御)", typeFilter, mediaVideo, mediaVideo, L"カメラ制御")
{
}

std::unique_ptr<Media::ResourceBuffer> MaterialSetting::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    VideoContext::of(section).drawRecord.shine = static_cast<float>(glossiness.getValue(section) * 0.01);
    return image;
}

} // namespace Effect
