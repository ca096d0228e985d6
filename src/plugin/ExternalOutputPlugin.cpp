// Output plug-ins: loading, the table copy, the settings calls and export creation.
#include "plugin/ExternalOutputPlugin.h"

#include <cstring>

#include "foundation/Exception.h"
#include "plugin/CallPlugin.h"
#include "plugin/ExternalOutputFile.h"
#include "plugin/FatalFaultHandler.h"

namespace Plugin {

// The base starts with an empty description because the table can be read only once the library is
// loaded; initializeExternalOutputPlugin() fills it in.
ExternalOutputPlugin::ExternalOutputPlugin(const std::wstring& path)
    : OutputPlugin({}, {}, {}, 0)
{
    constexpr const char* place = "Plugin::ExternalOutputPlugin::ExternalOutputPlugin";
    // Must come first: path() and the initialization below both read module_.
    module_ = std::make_unique<PluginModule>(path, place);
    auto getTable = reinterpret_cast<OUTPUT_PLUGIN_TABLE_FUNC>(module_->find("GetOutputPluginTable", place));
    // The information text is not known yet, so the path stands in for it. A null result is
    // refused by the initialization.
    const OUTPUT_PLUGIN_TABLE* table = callPlugin<OUTPUT_PLUGIN_TABLE*>(
        [&] { return getTable(); }, "(OUTPUT_PLUGIN_TABLE * (*)())proc", place, path.c_str(), path.c_str());
    initializeExternalOutputPlugin(table);
}

// module_ stays null, and that marks an in-process table in the other methods.
ExternalOutputPlugin::ExternalOutputPlugin(const OUTPUT_PLUGIN_TABLE* table)
    : OutputPlugin({}, {}, {}, 0)
{
    initializeExternalOutputPlugin(table);
}

const std::wstring& ExternalOutputPlugin::path() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::wstring none;
    return module_ ? module_->path() : none;
}

ExternalOutputPlugin::~ExternalOutputPlugin()
{
    if (module_)
        module_->unload("Plugin::ExternalOutputPlugin::~ExternalOutputPlugin");
}

void ExternalOutputPlugin::initializeExternalOutputPlugin(const OUTPUT_PLUGIN_TABLE* table)
{
    constexpr const char* place = "Plugin::ExternalOutputPlugin::initializeExternalOutputPlugin";
    if (!table)
        throw System::Exception(place, "output plugin table is null.");
    const wchar_t* pluginName = module_ ? module_->path().c_str() : nullptr;
    // Read once through the guard: the pointers the plug-in handed over may be bad.
    std::wstring name, filterText, filterPattern;
    callPlugin<void>(
        [&] {
            // A shallow copy: the function pointers still lead into the library, so they may be
            // called only while it is loaded. The texts are copied into strings of our own.
            std::memcpy(&table_, table, sizeof(table_));
            name = table_.name ? table_.name : L"";
            information_ = table_.information ? table_.information : L"";
            // The filter is two strings back to back. For "AVI\0*.avi\0" the text has size 3, so
            // the pattern starts at offset 4. An empty filter is skipped, as nothing need follow
            // its terminator.
            if (table_.file_filter && *table_.file_filter) {
                filterText = table_.file_filter;
                filterPattern = table_.file_filter + filterText.size() + 1;
            }
        },
        "memcpy", place, pluginName, path().c_str());
    uint32_t flags = 0;
    if (table_.flag & OUTPUT_PLUGIN_FLAG_VIDEO)
        flags |= flagVideo;
    if (table_.flag & OUTPUT_PLUGIN_FLAG_AUDIO)
        flags |= flagAudio;
    // The setting flag follows from the function's presence, not from a bit in the table.
    if (table_.func_config)
        flags |= flagSetting;
    setDescription(std::move(name), std::move(filterText), std::move(filterPattern), flags);
}

std::shared_ptr<OutputFile> ExternalOutputPlugin::createOutputFile(const Context& context)
{
    // The file keeps a reference to this plug-in, which must therefore outlive it.
    return createForPath<ExternalOutputFile>(context, *this);
}

void ExternalOutputPlugin::showSetting()
{
    if (!table_.func_config)
        return;
    void* module = module_ ? module_->handle() : nullptr;
    // A guarded scope decides on entry whether the hang watch covers it, so this mark must stand
    // before the call.
    const FatalFaultHandler::UserWait dialog; // open as long as the user likes
    callPlugin<bool>([&] { return table_.func_config(nullptr, module); }, "table.func_config",
        "Plugin::ExternalOutputPlugin::showSetting", information_.c_str(), path().c_str());
}

std::wstring ExternalOutputPlugin::getSettingText()
{
    if (!table_.func_get_config_text)
        return {};
    std::wstring text;
    callPlugin<void>(
        [&] {
            // Copied inside the guard, since reading through the plug-in's pointer can fault as
            // well.
            const wchar_t* result = table_.func_get_config_text();
            text = result ? result : L"";
        },
        "table.func_get_config_text", "Plugin::ExternalOutputPlugin::getSettingText", information_.c_str(),
        path().c_str());
    return text;
}

} // namespace Plugin
