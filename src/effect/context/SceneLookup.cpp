// The installed scene lookup of the edit model.
#include "effect/context/SceneLookup.h"

#include "foundation/InstalledHook.h"

namespace Effect {

namespace {
// Answers scene queries from the functions scoped to this thread, or else from the installed ones;
// a function left empty yields no result.
thread_local const SceneLookup::Functions* scoped = nullptr;
System::InstalledHook<SceneLookup::Functions>& installed()
{
    static System::InstalledHook<SceneLookup::Functions> hook;
    return hook;
}
SceneLookup::Functions current() { return scoped ? *scoped : installed().current(); }
} // namespace

void SceneLookup::set(Functions functions) { installed().install(std::move(functions)); }

SceneLookup::Scope::Scope(Functions functions)
    : functions_(std::move(functions))
    , previous_(scoped)
{
    // Points into this Scope's own member, so nested Scopes must end in reverse order, on the
    // thread that made them, for previous_ to restore correctly.
    scoped = &functions_;
}

SceneLookup::Scope::~Scope() { scoped = previous_; }

std::optional<int> SceneLookup::findByName(const std::wstring& name)
{
    // Holds its own copy of the functions for the duration of the call.
    auto functions = current();
    return functions.findByName ? functions.findByName(name) : std::nullopt;
}

std::optional<std::wstring> SceneLookup::nameOf(int number)
{
    auto functions = current();
    return functions.nameOf ? functions.nameOf(number) : std::nullopt;
}

} // namespace Effect
