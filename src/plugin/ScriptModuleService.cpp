// Finding and registering script modules.
#include "plugin/ScriptModuleService.h"

#include <algorithm>

#include "foundation/File.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Plugin {

// Keeps the script modules under their names, for lookup by scripts. scan lists the module files
// and asks the caller's check about each; registerPlugin wraps a path or a table in a maker
// function, and insert runs it and stores the module. A standard exception or a duplicate name
// goes to the error reporter instead of the caller, so one bad module does not stop the scan.
size_t ScriptModuleService::NameHash::operator()(const std::wstring& name) const
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (wchar_t c : name) {
        // UTF-16 code units, low byte first.
        const auto code = static_cast<uint32_t>(c);
        const auto unit = [&](uint16_t u) {
            mix(static_cast<uint8_t>(u));
            mix(static_cast<uint8_t>(u >> 8));
        };
        // A code point above 0xFFFF is split into its surrogate pair, so a 32-bit wchar_t hashes
        // like a 16-bit one: 0x1F600 gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            unit(static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            unit(static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<uint16_t>(code));
        }
    }
    return static_cast<size_t>(hash);
}

ScriptModuleService::ScriptModuleService(ErrorReporter reportError)
    : reportError_(std::move(reportError))
{
}

void ScriptModuleService::scan(const std::wstring& folder, const TrustCheck& trusted)
{
    for (const auto& file : System::File::findFiles(folder + L"/*.mod2", folder)) {
        const std::wstring name = file.path.substr(file.path.find_last_of(L'/') + 1);
        // An empty second argument stands for the scanned folder itself. Refused files are skipped
        // without a report.
        if (trusted(name, L""))
            registerPlugin(file.path);
    }
    for (const auto& sub : System::File::findDirectories(folder + L"/*")) {
        const std::wstring subName = sub.path.substr(sub.path.find_last_of(L'/') + 1);
        // Folders whose names start with a dot are left out.
        if (subName.empty() || subName[0] == L'.')
            continue;
        for (const auto& file :
            System::File::findFiles(folder + L"/" + subName + L"/*.mod2", folder + L"/" + subName)) {
            const std::wstring name = file.path.substr(file.path.find_last_of(L'/') + 1);
            if (trusted(name, subName))
                registerPlugin(file.path);
        }
    }
}

void ScriptModuleService::insert(const std::function<std::shared_ptr<ScriptModule>()>& make)
{
    try {
        // Made inside the try block, so that errors from loading the module or reading its table
        // are reported below.
        std::shared_ptr<ScriptModule> module = make();
        const std::wstring name = module->name();
        // The first module of a name stays. As the folder's own files come before those of its
        // sub-folders, a.mod2 wins over sub/a.mod2, and the later one is released on return.
        if (!modules_.try_emplace(name, std::move(module)).second) {
            reportError_(
                L"Failed to register script module. [" + name + L"]\n\nDuplicate effects with the same key exist.");
            return;
        }
        System::Log::info("Plugin::ScriptModuleService::registerPlugin", L"register script module [%ls]", name.c_str());
    } catch (const std::exception& e) {
        reportError_(L"Failed to register script module.\n\n" + System::toWide(e.what()));
    }
}

void ScriptModuleService::registerPlugin(const std::wstring& path)
{
    insert([&] { return std::make_shared<ScriptModule>(path); });
}

void ScriptModuleService::registerPlugin(const SCRIPT_MODULE_TABLE& table, const std::wstring& path)
{
    insert([&] { return std::make_shared<ScriptModule>(table, path); });
}

std::vector<const ScriptModule*> ScriptModuleService::modules() const
{
    std::vector<const ScriptModule*> list;
    for (const auto& [name, module] : modules_)
        list.push_back(module.get());
    // The hash map has no useful order of its own.
    std::sort(list.begin(), list.end(), [](const auto* a, const auto* b) { return a->name() < b->name(); });
    return list;
}

const ScriptModule* ScriptModuleService::find(const std::wstring& name) const
{
    const auto found = modules_.find(name);
    // The name must match exactly, including case.
    return found == modules_.end() ? nullptr : found->second.get();
}

} // namespace Plugin
