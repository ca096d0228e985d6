// Effect::SceneChangeScript: a scene change written as a script file. The script gets a
// copy of the frame before the transition as its object image and the transition's
// progress, and draws the change over the frame as it is now.
#pragma once

#include "builtin/script/ScriptEffectDropFile.h"

namespace Effect {

class SceneChangeScript : public ScriptEffectDropFile {
public:
    explicit SceneChangeScript(const std::wstring& name);
    explicit SceneChangeScript(std::shared_ptr<CommonResource> resource);
    // Walking thread: orders the before image, as the built-in scene change does.
    void preInputVideo(RenderContext& section) override;
    void controlVideo(RenderContext& section) override;
    // A control has no output of its own: the view is the record as it stands.
    DrawRecord getOutputView(RenderContext& section) override;
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
