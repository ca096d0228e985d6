// Plugin::ScriptModule: one set of native script functions: from a module file (which
// stays loaded while the module lives) or from a general plug-in's table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/sdk/module.h"

namespace Plugin {

class PluginModule;

class ScriptModule {
public:
    // Loads a module file and reads its table.
    explicit ScriptModule(const std::wstring& path);
    // Reads a table handed over by a plug-in at path (nothing is loaded).
    ScriptModule(const SCRIPT_MODULE_TABLE& table, const std::wstring& path);
    ~ScriptModule();
    ScriptModule(const ScriptModule&) = delete;
    ScriptModule& operator=(const ScriptModule&) = delete;

    // The file name without folder and extension.
    static std::wstring nameOf(const std::wstring& path);

    const std::wstring& name() const { return name_; }
    const std::wstring& information() const { return information_; }
    const std::vector<SCRIPT_MODULE_FUNCTION>& functions() const { return functions_; }

private:
    void readTable(const SCRIPT_MODULE_TABLE* table);

    std::wstring name_;
    std::wstring information_;
    std::vector<SCRIPT_MODULE_FUNCTION> functions_;
    std::unique_ptr<PluginModule> library_;
};

} // namespace Plugin
