// The installed scene lookup of the edit model.
#include "effect/context/SceneLookup.h"

#include <mutex>

namespace Effect {

namespace {
std::mutex lookupMutex;
thread_local const SceneLookup::Functions* scoped = nullptr;
SceneLookup::Functions& installed()
{
    static SceneLookup::Functions functions;
    return functions;
}
SceneLookup::Functions current()
{
    if (scoped)
        return *scoped;
    std::lock_guard lock(lookupMutex);
    return installed();
}
} // namespace

void SceneLookup::set(Functions functions)
{
    std::lock_guard lock(lookupMutex);
    installed() = std::move(functions);
}

SceneLookup::Scope::Scope(Functions functions)
    : functions_(std::move(functions))
    , previous_(scoped)
{
    scoped = &functions_;
}

SceneLookup::Scope::~Scope() { scoped = previous_; }

std::optional<int> SceneLookup::findByName(const std::wstring& name)
{
    auto functions = current();
    return functions.findByName ? functions.findByName(name) : std::nullopt;
}

std::optional<std::wstring> SceneLookup::nameOf(int number)
{
    auto functions = current();
    return functions.nameOf ? functions.nameOf(number) : std::nullopt;
}

} // namespace Effect
