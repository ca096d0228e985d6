// Plugin::ScriptModuleService: the script modules by name, from the module files of the
// script folder (and one folder below it) and from general plug-ins.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugin/ScriptModule.h"

namespace Plugin {

class ScriptModuleService {
public:
    // Whether a module file (name, sub-folder or empty) may be loaded.
    using TrustCheck = std::function<bool(const std::wstring& name, const std::wstring& subFolder)>;
    // Where registration failures are shown (an error box in the program).
    using ErrorReporter = std::function<void(const std::wstring& text)>;

    explicit ScriptModuleService(ErrorReporter reportError);

    // Registers the trusted *.mod2 files of folder and of its direct sub-folders.
    void scan(const std::wstring& folder, const TrustCheck& trusted);
    void registerPlugin(const std::wstring& path);
    void registerPlugin(const SCRIPT_MODULE_TABLE& table, const std::wstring& path);
    const ScriptModule* find(const std::wstring& name) const;
    // The registered modules, sorted by name.
    std::vector<const ScriptModule*> modules() const;

    // FNV-1a over the name's UTF-16 bytes.
    struct NameHash {
        size_t operator()(const std::wstring& name) const;
    };

private:
    void insert(const std::function<std::shared_ptr<ScriptModule>()>& make);

    ErrorReporter reportError_;
    std::unordered_map<std::wstring, std::shared_ptr<ScriptModule>, NameHash> modules_;
};

} // namespace Plugin
