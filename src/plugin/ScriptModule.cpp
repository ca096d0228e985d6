// Loading a script module and copying its function table.
#include "plugin/ScriptModule.h"

#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "plugin/CallPlugin.h"
#include "plugin/PluginModule.h"

namespace Plugin {

namespace {
// Copies a module's information text and function entries out of a C table, which is either
// fetched from a library loaded here or handed in by the caller. Both constructors end in
// readTable, and only the first sets library_, which decides whether the destructor unloads
// anything. The entries are copied by value, but the functions they point to stay in the module.
constexpr const char* place = "Plugin::ScriptModule::ScriptModule";
}

std::wstring ScriptModule::nameOf(const std::wstring& path)
{
    const std::wstring expanded = System::FileName::expanded(path);
    const size_t slash = expanded.find_last_of(L'/');
    std::wstring name = slash == std::wstring::npos ? expanded : expanded.substr(slash + 1);
    // Only the last extension goes: a file b.c.mod2 is named b.c.
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

ScriptModule::ScriptModule(const std::wstring& path)
    : name_(nameOf(path))
    , library_(std::make_unique<PluginModule>(path, place))
{
    // The destructor does not run for a constructor that throws, so the library has to be unloaded
    // here before the error goes on.
    try {
        using GetTable = SCRIPT_MODULE_TABLE* (*)();
        const auto get = reinterpret_cast<GetTable>(library_->find("GetScriptModuleTable", place));
        SCRIPT_MODULE_TABLE* table = callPlugin<SCRIPT_MODULE_TABLE*>(
            [&] { return get(); }, "(SCRIPT_MODULE_TABLE * (*)())proc", place, name_.c_str(), path.c_str());
        readTable(table);
    } catch (...) {
        library_->unload("Plugin::ScriptModule::~ScriptModule");
        throw;
    }
}

ScriptModule::ScriptModule(const SCRIPT_MODULE_TABLE& table, const std::wstring& path)
    : name_(nameOf(path))
{
    readTable(&table);
}

ScriptModule::~ScriptModule()
{
    if (library_)
        library_->unload("Plugin::ScriptModule::~ScriptModule");
}

void ScriptModule::readTable(const SCRIPT_MODULE_TABLE* table)
{
    callPlugin<void>(
        [&] {
            if (!table)
                throw System::Exception(place, "no script module table");
            information_ = table->information ? table->information : L"";
            // The list ends at the first entry without a name; a null functions pointer gives an
            // empty list.
            for (const SCRIPT_MODULE_FUNCTION* entry = table->functions; entry && entry->name; ++entry)
                functions_.push_back(*entry);
        },
        "initializeScriptModule", place, name_.c_str(), library_ ? library_->path().c_str() : nullptr);
}

} // namespace Plugin
