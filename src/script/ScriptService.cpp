// Engine registration and lookup, and the calculator.
#include "script/ScriptService.h"

#include <cstdio>
#include <functional>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "script/LuaJitScript.h"
#include "script/LuaScript.h"
#include "script/ScriptEffectRunner.h"
#include "script/ScriptMovementRunner.h"

namespace Plugin {

namespace {

// Built on first use, so it can be set at any point of start-up. It stays empty until then, which
// callers have to test before calling it.
std::function<void(const std::string&)>& errorReporter()
{
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

} // namespace

// FNV-1a over the bytes of the key. Reading them as unsigned char keeps bytes above 127 from being
// sign-extended into the upper half of the hash.
size_t ScriptService::KeyHash::operator()(const std::string& key) const
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return static_cast<size_t>(hash);
}

// Every caller in the process gets the same lock, created on the first call.
ScriptLock& ScriptService::scriptLock()
{
    static ScriptLock lock;
    return lock;
}

void ScriptService::setErrorReporter(std::function<void(const std::string&)> reporter)
{
    errorReporter() = std::move(reporter);
}

void ScriptService::registerEngines()
{
    registerPlugin<LuaScript>("Plugin::LuaScript");
    registerPlugin<LuaJitScript>("Plugin::LuaJitScript");
    // A failure here does not undo the registrations: findScriptPlugin() looks in the engine table
    // and does not need the default.
    try {
        setDefault();
    } catch (const std::exception&) {
        // Without the default engine the calculator reports it; nothing else to do here.
    }
}

void ScriptService::insert(std::shared_ptr<ScriptPlugin> engine)
{
    // Copied first, because the engine pointer may be moved into the table before the name is
    // logged.
    const std::wstring name = engine->name();
    // The first engine under a key stays; a later one with the same key does not replace it.
    engines_.try_emplace(engine->key(), std::move(engine));
    System::Log::info("Plugin::ScriptService::registerPlugin", L"register script plugin [%ls]", name.c_str());
}

void ScriptService::reportRegistrationFailure(const char* typeName, const char* text)
{
    // Longer messages are cut to 2047 characters plus the terminator.
    char message[2048];
    std::snprintf(message, sizeof message, "failed to register script plugin. [%s]\n\n%s", typeName, text);
    // The log is the fallback for when no reporter has been set.
    if (errorReporter())
        errorReporter()(message);
    else
        System::Log::error("Plugin::ScriptService::registerPlugin", "%s", message);
}

std::shared_ptr<ScriptPlugin> ScriptService::findScriptPlugin(const char* key) const
{
    // Just a null key selects "luaJIT"; an empty string is looked up as it stands and throws if no
    // engine has that key.
    const std::string name = key ? key : "luaJIT";
    const auto found = engines_.find(name);
    if (found == engines_.end())
        throw System::Exception("Plugin::ScriptService::findScriptPlugin", "not found script plugin.", L"%ls",
            System::toWide(name).c_str());
    return found->second;
}

// Each call makes a new runner that holds a share of the engine. An unknown key throws here,
// before a script is run.
std::shared_ptr<const Effect::ScriptMovementEngine> ScriptService::movementEngine(const std::string* key) const
{
    return std::make_shared<ScriptMovementRunner>(findScriptPlugin(key ? key->c_str() : nullptr));
}

std::shared_ptr<const Effect::ScriptEffectEngine> ScriptService::effectEngine(const std::string* key) const
{
    return std::make_shared<ScriptEffectRunner>(findScriptPlugin(key ? key->c_str() : nullptr));
}

double ScriptService::executeCalc(const std::wstring& text) const
{
    if (!default_)
        throw System::Exception("Plugin::ScriptService::executeCalc", "no default script plugin.");
    // The prefix turns an expression into a chunk that hands back its value: "1+2" runs as "return
    // 1+2".
    return default_->executeScript("return " + System::toNarrow(text));
}

} // namespace Plugin
