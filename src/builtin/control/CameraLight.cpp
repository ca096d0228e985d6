// The directional camera light: its record joins the target's light list, which the
// camera's lighting pass reads when the run ends.
#include "builtin/control/CameraLight.h"

#include <algorithm>
#include <cmath>

#include "builtin/common/ItemRefresh.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"

namespace Effect {

CameraLight::CameraLight()
    : BuiltinEffect(L"並行光源(カメラ制御)", typeFilter, mediaCamera, mediaCamera, L"カメラ制御")
{
    shadow.notifyChange = 1;
}

Float4 CameraLight::direction(float latitude, float longitude, float tilt)
{
    // (0, 0, -1) turned about x by -latitude, about y by -longitude and about z by tilt.
    const Matrix4 turn = Matrix4::rotationX(-latitude) * Matrix4::rotationY(-longitude) * Matrix4::rotationZ(tilt);
    const Float4 d = turn.transform({ 0, 0, -1, 1 });
    const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return n > 0 ? Float4 { d.x / n, d.y / n, d.z / n, 0 } : Float4 { 0, 0, -1, 0 };
}

Media::RenderBuffer::LightSource CameraLight::lightAt(const RenderContext& section) const
{
    const float level = static_cast<float>(brightness.getValue(section)) / 100;
    const auto rgb = colour.getColor(section);
    const Float4 towards = direction(static_cast<float>(latitude.getValue(section)),
        static_cast<float>(longitude.getValue(section)), static_cast<float>(tilt.getValue(section)));
    Media::RenderBuffer::LightSource light;
    light.type = shadow.value ? 2 : 1;
    light.pos = { towards.x, towards.y, towards.z };
    light.col = { rgb[0] * level, rgb[1] * level, rgb[2] * level, std::max(0.0f, 1 - level) };
    light.range = static_cast<float>(shadowRange.value);
    light.depth = static_cast<float>(shadowRange.value);
    return light;
}

void CameraLight::preInputVideo(RenderContext& section)
{
    if (Media::RenderBuffer* target = VideoContext::of(section).target)
        target->lights.push_back(lightAt(section));
}

bool CameraLight::onEvent(EffectEvent& event)
{
    // Turning the shadow on or off shows or hides its range.
    return ItemRefresh::onItemChanged(event);
}

void CameraLight::updateItemState() { shadowRange.visible = shadow.value ? 1 : 0; }

} // namespace Effect
