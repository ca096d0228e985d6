// The engine base: what every engine shares.
#include "script/ScriptPlugin.h"

#include "foundation/Exception.h"

namespace Plugin {

ScriptPlugin::ScriptPlugin(std::wstring name, std::string key, std::wstring library)
    : name_(std::move(name))
    , key_(std::move(key))
    , library_(std::move(library))
{
}

double ScriptPlugin::executeScript(const std::string&)
{
    throw System::Exception("Plugin::ScriptPlugin::executeScript", "not implement.");
}

} // namespace Plugin
