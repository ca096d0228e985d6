// Filters drawn by scripts.
#include "builtin/script/ScriptFilter.h"

#include "media/ResourceBuffer.h"

namespace Effect {

ScriptFilter::ScriptFilter(const std::wstring& name)
    : ScriptEffectDropFile(name, typeFilter, mediaVideo, L"アニメーション効果")
{
}

ScriptFilter::ScriptFilter(std::shared_ptr<CommonResource> resource)
    : ScriptEffectDropFile(std::move(resource), typeFilter, mediaVideo, L"アニメーション効果")
{
}

std::unique_ptr<Media::ResourceBuffer> ScriptFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> picture)
{
    return runScript(section, std::move(picture), "Effect::ScriptFilter::filterVideo");
}

std::shared_ptr<EffectBase> ScriptFilter::createInstance()
{
    auto instance = std::make_shared<ScriptFilter>(resource());
    // A "--filter" script may also run as a filter object, and so may each instance.
    instance->filterObjectCapable = filterObjectCapable;
    return instance;
}

} // namespace Effect
