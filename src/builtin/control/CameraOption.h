// "カメラ制御オプション": how the object is drawn under a camera: turned towards the eye,
// and whether its back faces are hidden. It hands the picture on unchanged.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemSelect.h"

namespace Effect {

class CameraOption : public BuiltinEffect<CameraOption> {
public:
    // Values of "オブジェクトの向き".
    static constexpr int32_t facingStandard = 0;
    static constexpr int32_t facingCamera = 3;

    CameraOption();

    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    // The two entries of "オブジェクトの向き", made once and shared.
    static std::shared_ptr<EffectItemSelect::SharedList> facingList();

    EffectItemSelect facing { items, L"オブジェクトの向き", facingStandard, facingList() };
    EffectItemCheck hideBack { items, L"裏面を表示しない", false };
};

} // namespace Effect
