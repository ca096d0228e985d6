// Camera effects run by scripts: no object image is handed over; a failing script is
// logged and the camera goes on.
#include "builtin/script/CameraScript.h"

#include "media/ResourceBuffer.h"

namespace Effect {

CameraScript::CameraScript(const std::wstring& name)
    : ScriptEffectDropFile(name, typeFilter, mediaCamera, L"カメラ効果")
{
}

CameraScript::CameraScript(std::shared_ptr<CommonResource> resource)
    : ScriptEffectDropFile(std::move(resource), typeFilter, mediaCamera, L"カメラ効果")
{
}

void CameraScript::preInputVideo(RenderContext& section)
{
    runScript(section, nullptr, "Effect::CameraScript::preInputVideo");
}

std::shared_ptr<EffectBase> CameraScript::createInstance() { return std::make_shared<CameraScript>(resource()); }

} // namespace Effect
