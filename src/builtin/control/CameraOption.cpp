// The camera options: values the output stage reads when it draws the object through the
// camera (the view record's billboard mode and back-face culling).
#include "builtin/control/CameraOption.h"

#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"

namespace Effect {

CameraOption::CameraOption()
    : BuiltinEffect(L"カメラ制御オプション", typeFilter, mediaVideo, mediaVideo, L"カメラ制御")
{
}

std::shared_ptr<EffectItemSelect::SharedList> CameraOption::facingList()
{
    static const auto list
        = EffectItemSelect::SharedList::of({ { facingStandard, L"標準" }, { facingCamera, L"カメラの方を向く" } });
    return list;
}

std::unique_ptr<Media::ResourceBuffer> CameraOption::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    DrawRecord& record = VideoContext::of(section).drawRecord;
    record.cull = hideBack.value != 0;
    record.billboard = facing.value;
    return image;
}

} // namespace Effect
