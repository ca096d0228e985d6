// Plugin::LuaBase: a Lua engine: its library, the pool of states lent to nested runs
// (one per nesting level) and the bare state that evaluates expressions.
#pragma once

#include <cstdint>
#include <vector>

#include "script/LuaModule.h"
#include "script/ScriptPlugin.h"

namespace Plugin {

class LuaBase : public ScriptPlugin, public LuaModule {
public:
    static constexpr int maxDepth = 4;

    LuaBase(std::wstring name, std::string key, std::wstring library);
    ~LuaBase() override;

    std::unique_ptr<ScriptPluginInstance> createMovementInstance(const MovementRun& run,
        const Effect::RenderContext& context, std::shared_ptr<const Effect::ScriptResource> script) override;
    std::unique_ptr<ScriptPluginInstance> createEffectInstance(Effect::EffectBase* effect,
        Effect::VideoContext& context, std::shared_ptr<const Effect::ScriptResource> script, bool restricted) override;
    double executeScript(const std::string& chunk) override;

    // A pooled state for the next nesting level; releaseLuaState gives it back.
    lua_State* createLuaState();
    void releaseLuaState();
    // A state of its own with only the base, table, string and math libraries.
    lua_State* createLuaStateRestricted();
    lua_State* getImmediateLuaState();
    // Tells this engine from one made before it at the same address.
    std::uint64_t serial() const { return serial_; }

private:
    void registerFunctions(lua_State* L);

    std::vector<lua_State*> pool_;
    int depth_ = 0;
    lua_State* immediate_ = nullptr;
    std::uint64_t serial_;
};

} // namespace Plugin
