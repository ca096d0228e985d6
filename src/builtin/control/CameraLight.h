// "並行光源(カメラ制御)": a directional light for the camera run above it, optionally
// casting shadows. It draws nothing: its light joins the frame's light list when the run
// starts, and the camera's lighting pass uses it when the run ends.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"
#include "media/RenderBuffer.h"

namespace Effect {

class CameraLight : public BuiltinEffect<CameraLight> {
public:
    CameraLight();

    void preInputVideo(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    void updateItemState() override;

    // The light record at the section's time.
    Media::RenderBuffer::LightSource lightAt(const RenderContext& section) const;
    // The unit vector towards the light for its latitude, longitude and tilt in degrees.
    static Float4 direction(float latitude, float longitude, float tilt);

    EffectItemNumber latitude { items, L"緯度", 0, -3600, 3600, 0.01 };
    EffectItemNumber longitude { items, L"経度", 0, -3600, 3600, 0.01 };
    EffectItemNumber tilt { items, L"傾き", 0, -3600, 3600, 0.01 };
    EffectItemNumber brightness { items, L"明るさ", 50, 0, 200, 0.01 };
    EffectItemColor colour { items, L"色", 255, 255, 255 };
    EffectItemCheck shadow { items, L"影を付ける", true };
    EffectItemInteger shadowRange { items, L"影の範囲", 20000, 1000, 100000 };
};

} // namespace Effect
