// Custom objects drawn by scripts.
#include "builtin/script/ScriptInput.h"

#include "media/ResourceBuffer.h"

namespace Effect {

// Produces an object's image from a script alone: inputVideo runs it with no starting picture and
// returns what it leaves, while createInstance passes its own resource on to the new instance.
ScriptInput::ScriptInput(const std::wstring& name)
    : ScriptEffectDropFile(name, typeInput, mediaVideo, L"カスタムオブジェクト")
{
}

ScriptInput::ScriptInput(std::shared_ptr<CommonResource> resource)
    : ScriptEffectDropFile(std::move(resource), typeInput, mediaVideo, L"カスタムオブジェクト")
{
}

std::unique_ptr<Media::ResourceBuffer> ScriptInput::inputVideo(RenderContext& section)
{
    return runScript(section, nullptr, "Effect::ScriptInput::inputVideo");
}

std::shared_ptr<EffectBase> ScriptInput::createInstance() { return std::make_shared<ScriptInput>(resource()); }

} // namespace Effect
