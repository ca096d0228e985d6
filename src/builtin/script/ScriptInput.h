// Effect::ScriptInput: the input of a custom object: its script runs at every frame and
// the image it leaves is the object's picture.
#pragma once

#include "builtin/script/ScriptEffectDropFile.h"

namespace Effect {

class ScriptInput : public ScriptEffectDropFile {
public:
    explicit ScriptInput(const std::wstring& name);
    explicit ScriptInput(std::shared_ptr<CommonResource> resource);
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
