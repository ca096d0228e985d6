// The ambient camera light: a record of kind 0 in the target's light list.
#include "builtin/control/CameraLightAmbient.h"

#include "effect/context/VideoContext.h"

namespace Effect {

CameraLightAmbient::CameraLightAmbient()
    : BuiltinEffect(L"環境光(カメラ制御)", typeFilter, mediaCamera, mediaCamera, L"カメラ制御")
{
}

Media::RenderBuffer::LightSource CameraLightAmbient::lightAt(const RenderContext& section) const
{
    // A brightness of 50 halves the colour and 200 doubles it; nothing clamps the product here.
    const float level = static_cast<float>(brightness.getValue(section)) / 100;
    const auto rgb = colour.getColor(section);
    Media::RenderBuffer::LightSource light;
    light.type = 0;
    // The fourth component is a plain 0, where the directional light stores what its level leaves
    // of 1.
    light.col = { rgb[0] * level, rgb[1] * level, rgb[2] * level, 0 };
    return light;
}

void CameraLightAmbient::preInputVideo(RenderContext& section)
{
    // Without a target there is no light list to join, so the light is dropped.
    if (Media::RenderBuffer* target = VideoContext::of(section).target)
        target->lights.push_back(lightAt(section));
}

} // namespace Effect
