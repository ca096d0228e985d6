// Plugin::ScriptPlugin: a script engine as the rest of the program sees it: it makes the
// instance for one run of a script and evaluates expressions.
#pragma once

#include <memory>
#include <string>

namespace Effect {
class EffectBase;
class EffectItemNumber;
class MovementBase;
struct RenderContext;
struct ScriptResource;
struct SectionPosition;
struct VideoContext;
} // namespace Effect

namespace Plugin {

class ScriptPluginInstance;

// What a movement run computes a value for.
struct MovementRun {
    const Effect::MovementBase* movement = nullptr;
    const Effect::EffectItemNumber* item = nullptr;
    const Effect::SectionPosition* timeRecord = nullptr;
};

class ScriptPlugin {
public:
    ScriptPlugin(std::wstring name, std::string key, std::wstring library);
    ScriptPlugin(const ScriptPlugin&) = delete;
    ScriptPlugin& operator=(const ScriptPlugin&) = delete;
    virtual ~ScriptPlugin() = default;

    virtual std::unique_ptr<ScriptPluginInstance> createMovementInstance(const MovementRun& run,
        const Effect::RenderContext& context, std::shared_ptr<const Effect::ScriptResource> script)
        = 0;
    virtual std::unique_ptr<ScriptPluginInstance> createEffectInstance(Effect::EffectBase* effect,
        Effect::VideoContext& context, std::shared_ptr<const Effect::ScriptResource> script, bool restricted)
        = 0;
    // Evaluates a chunk in the engine's expression state; its first result as a number.
    virtual double executeScript(const std::string& chunk);

    const std::wstring& name() const { return name_; }
    const std::string& key() const { return key_; }
    const std::wstring& library() const { return library_; }

private:
    std::wstring name_;
    std::string key_;
    std::wstring library_;
};

} // namespace Plugin
