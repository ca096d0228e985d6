// Plugin::ScriptService: the registered script engines by key, the default engine, the
// lock that lets only one thread run Lua at a time, and the calculator of number fields.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "effect/script/ScriptEffectEngine.h"
#include "effect/script/ScriptMovementEngine.h"
#include "script/ScriptLock.h"
#include "script/ScriptPlugin.h"

namespace Plugin {

class ScriptService {
public:
    // FNV-1a over the key's bytes.
    struct KeyHash {
        size_t operator()(const std::string& key) const;
    };

    ScriptService() = default;
    ScriptService(const ScriptService&) = delete;
    ScriptService& operator=(const ScriptService&) = delete;

    // Both engines, then the default; a failing registration is reported and start-up goes on.
    void registerEngines();
    template <typename T> void registerPlugin(const char* typeName)
    {
        try {
            insert(std::make_shared<T>());
        } catch (const std::exception& e) {
            reportRegistrationFailure(typeName, e.what());
        }
    }
    // Null stands for the default engine's key; a missing key throws.
    std::shared_ptr<ScriptPlugin> findScriptPlugin(const char* key) const;
    void setDefault() { default_ = findScriptPlugin(nullptr).get(); }
    // The runner of script movements for an engine key (null: the default engine).
    std::shared_ptr<const Effect::ScriptMovementEngine> movementEngine(const std::string* key) const;
    // The runner of script effects for an engine key (null: the default engine).
    std::shared_ptr<const Effect::ScriptEffectEngine> effectEngine(const std::string* key) const;
    // The value of an arithmetic text typed into a number field.
    double executeCalc(const std::wstring& text) const;

    // Held by every running instance and by expression evaluation; recursive so a run
    // may start a nested run on its own thread.
    static ScriptLock& scriptLock();
    // Where a failed registration is shown (an error box in the program).
    static void setErrorReporter(std::function<void(const std::string&)> reporter);

private:
    void insert(std::shared_ptr<ScriptPlugin> engine);
    static void reportRegistrationFailure(const char* typeName, const char* text);

    std::unordered_map<std::string, std::shared_ptr<ScriptPlugin>, KeyHash> engines_;
    ScriptPlugin* default_ = nullptr;
};

} // namespace Plugin
