// Plugin::LuaInstance: one run of a script on a Lua engine. It holds the script lock and
// a state of its engine from construction to destruction.
#pragma once

#include <mutex>

#include "script/RunBudget.h"
#include "script/ScriptCutRuns.h"
#include "script/ScriptLock.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

class LuaBase;

class LuaInstance : public ScriptPluginInstance {
public:
    // An effect run (restricted: a state of its own without package, io, os, debug, for
    // text from the project file).
    LuaInstance(LuaBase& engine, Effect::EffectBase* effect, Effect::VideoContext& context,
        std::shared_ptr<const Effect::ScriptResource> script, bool restricted);
    // A movement run.
    LuaInstance(LuaBase& engine, const MovementRun& run, const Effect::RenderContext& context,
        std::shared_ptr<const Effect::ScriptResource> script);
    ~LuaInstance() override;

    void executeEffect(const std::string& text) override;
    double executeMovement(const std::string& text) override;

    // The object's fields to the render context and back, for functions that apply
    // something to the object in the middle of a run.
    void readObjectVariables() { getObjectVariables(); }
    void writeObjectVariables() { setObjectVariables(); }
    // When the chunk started running (getinfo "script_time").
    RunBudget::Clock::time_point startTime() const { return start_; }

private:
    // Puts the global obj on the stack for its lifetime.
    class VariableAccessSection {
    public:
        explicit VariableAccessSection(LuaInstance& instance);
        VariableAccessSection(const VariableAccessSection&) = delete;
        VariableAccessSection& operator=(const VariableAccessSection&) = delete;
        ~VariableAccessSection();

    private:
        LuaInstance& instance_;
    };

    void acquireState(bool restricted);
    void setPackagePaths();
    std::string setScriptVariables();
    void setObjectVariables();
    void getObjectVariables();
    // Whether the run's object fields place the object (the view fields are handed over).
    bool drawsObject() const;
    double getFieldNumber(const char* name);
    void setFieldNumber(const char* name, double value);
    void setFieldBoolean(const char* name, bool value);
    void call(const std::string& chunk, int results, const char* place);
    // What tells this run from others for the memory of runs cut for their time.
    ScriptCutRuns::Run describeRun(const std::string& chunk) const;
    [[noreturn]] void fail(const std::string& chunk, const char* place);

    LuaBase& engine_;
    std::unique_lock<ScriptLock> lock_;
    lua_State* L_ = nullptr;
    bool restricted_ = false;
    RunBudget::Clock::time_point start_ {};
};

} // namespace Plugin
