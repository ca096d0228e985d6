// Plugin::ExternalOutputPlugin: a writer from an output plug-in's table (a *.vto2
// library, or a table handed over in-process), adapted to the writer contract.
#pragma once

#include <memory>
#include <string>

#include "plugin/OutputPlugin.h"
#include "plugin/PluginModule.h"
#include "plugin/sdk/output.h"

namespace Plugin {

class ExternalOutputPlugin : public OutputPlugin {
public:
    // Loads the library and takes its table; throws the program's exception.
    explicit ExternalOutputPlugin(const std::wstring& path);
    // A table handed over in-process: nothing to load or unload.
    explicit ExternalOutputPlugin(const OUTPUT_PLUGIN_TABLE* table);
    ~ExternalOutputPlugin() override;

    std::shared_ptr<OutputFile> createOutputFile(const Context& context) override;
    void showSetting() override;
    std::wstring getSettingText() override;

    const OUTPUT_PLUGIN_TABLE& table() const { return table_; }
    const std::wstring& information() const { return information_; }
    // The library's path; empty for a table handed over in-process.
    const std::wstring& path() const;

private:
    void initializeExternalOutputPlugin(const OUTPUT_PLUGIN_TABLE* table);

    std::unique_ptr<PluginModule> module_;
    OUTPUT_PLUGIN_TABLE table_ {};
    std::wstring information_;
};

} // namespace Plugin
