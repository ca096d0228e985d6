// Feeds arbitrary text to the script directive reader and the shader block finder: they
// must declare items or stop with a message, never crash or read outside the text. The
// items declared are then read as a script's points: table texts as number lists and the
// tracks at the points of an object.
#include <cstddef>
#include <cstdint>
#include <string>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/script/ScriptDirectives.h"
#include "effect/script/ScriptEffect.h"
#include "effect/script/ScriptShaderBlocks.h"

namespace {

class FuzzedScript : public Effect::ScriptEffect {
public:
    FuzzedScript()
        : ScriptEffect(L"fuzzed", typeFilter, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<FuzzedScript>(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Effect::ScriptDirectives::parse(text, [](const std::string&) {});
    Effect::ScriptShaderBlocks::parse(text);

    FuzzedScript script;
    script.mergeDefine({ L"fuzzed", text }, L"", nullptr, nullptr,
        [](const std::string*) { return std::shared_ptr<const Effect::ScriptEffectEngine>(); });
    for (const Effect::ScriptDeclaration& declaration : script.resource()->declarations) {
        const std::string key = declaration.key.rfind("@local ", 0) == 0 ? declaration.key.substr(7) : declaration.key;
        script.setTableValues(key, script.getTableValues(key));
    }
    Effect::ObjectFrames object { 0, 99, { 10, 50 } };
    Effect::RenderContext context;
    context.object = &object;
    script.getTrackPoints(context, 3, 4);
    return 0;
}
