// Effect::CameraScript: a camera effect written as a script file: its script runs when the
// camera's objects are prepared and changes the view through the object fields it sets.
#pragma once

#include "builtin/script/ScriptEffectDropFile.h"

namespace Effect {

class CameraScript : public ScriptEffectDropFile {
public:
    explicit CameraScript(const std::wstring& name);
    explicit CameraScript(std::shared_ptr<CommonResource> resource);
    void preInputVideo(RenderContext& section) override;
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
