// "環境光(カメラ制御)": light from every side for the camera run above it; like the
// directional light it only joins the frame's light list.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "media/RenderBuffer.h"

namespace Effect {

class CameraLightAmbient : public BuiltinEffect<CameraLightAmbient> {
public:
    CameraLightAmbient();

    void preInputVideo(RenderContext& section) override;
    Media::RenderBuffer::LightSource lightAt(const RenderContext& section) const;

    EffectItemNumber brightness { items, L"明るさ", 50, 0, 200, 0.01 };
    EffectItemColor colour { items, L"色", 255, 255, 255 };
};

} // namespace Effect
