// "材質設定(カメラ制御)": how glossy the object looks under the camera lights.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class MaterialSetting : public BuiltinEffect<MaterialSetting> {
public:
    MaterialSetting();
    // Sets the draw record's shine to 光沢度 / 100; the image passes unchanged.
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    EffectItemNumber glossiness { items, L"光沢度", 70, 0, 100, 1 };
};

} // namespace Effect
