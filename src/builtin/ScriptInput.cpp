// Custom objects drawn by scripts.
#include "builtin/ScriptInput.h"

#include "media/ResourceBuffer.h"

namespace Effect {

// Gives a custom object its picture entirely from its script: inputVideo passes runScript a null
// image, so the script starts with nothing to draw on.
ScriptInput::ScriptInput()
    : ScriptEffect(typeInput, mediaVideo, L"カスタムオブジェクト")
{
}

std::unique_ptr<Media::ResourceBuffer> ScriptInput::inputVideo(RenderContext& section)
{
    return runScript(section, nullptr, "Effect::ScriptInput::inputVideo");
}

std::shared_ptr<EffectBase> ScriptInput::createInstance() { return std::make_shared<ScriptInput>(); }

} // namespace Effect
