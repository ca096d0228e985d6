// Effect::ScriptFilter: a filter written as a script file: its script runs over the
// object's image and the image it leaves goes on down the chain.
#pragma once

#include "builtin/script/ScriptEffectDropFile.h"

namespace Effect {

class ScriptFilter : public ScriptEffectDropFile {
public:
    explicit ScriptFilter(const std::wstring& name);
    explicit ScriptFilter(std::shared_ptr<CommonResource> resource);
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> picture) override;
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
