// The installed module host.
#include "script/ScriptModuleLink.h"

namespace Plugin {

namespace {
// Keeps the one installed module host in a function-local static that starts empty, so installed()
// returns null until install() has run.
std::shared_ptr<ScriptModuleLink>& link()
{
    static std::shared_ptr<ScriptModuleLink> installed;
    return installed;
}
} // namespace

void ScriptModuleLink::install(std::shared_ptr<ScriptModuleLink> newLink) { link() = std::move(newLink); }

ScriptModuleLink* ScriptModuleLink::installed() { return link().get(); }

} // namespace Plugin
