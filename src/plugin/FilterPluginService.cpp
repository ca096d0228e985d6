// Finding and registering filter plug-ins.
#include "plugin/FilterPluginService.h"

#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "plugin/RegistrationFailure.h"

namespace Plugin {

// Holds the loaded filter plug-ins in the order they were registered. The folder scan and both
// registerPlugin overloads end in insert, which builds the plug-in and turns a failure into a
// report, so one bad plug-in does not stop the others.
FilterPluginService::FilterPluginService(ErrorReporter reportError)
    : reportError_(std::move(reportError))
{
}

// Unloaded in reverse order of loading.
FilterPluginService::~FilterPluginService()
{
    // Popped one at a time because std::vector does not promise an order of destruction. A plug-in
    // that an effect still shares lives on until that effect releases it.
    while (!plugins_.empty())
        plugins_.pop_back();
}

void FilterPluginService::registerPluginFolder(
    const std::wstring& pluginFolder, const std::function<bool(const std::wstring&)>& isTrusted)
{
    registerTrustedFiles(
        pluginFolder, L"*.vtf2", isTrusted, [this](const std::wstring& path) { registerPlugin(path); });
}

void FilterPluginService::insert(const std::function<std::shared_ptr<FilterPlugin>()>& make)
{
    // make runs inside the try, so a throwing constructor leaves the list unchanged.
    try {
        std::shared_ptr<FilterPlugin> plugin = make();
        System::Log::info(
            "Plugin::FilterPluginService::registerPlugin", L"register filter plugin [%ls]", plugin->name().c_str());
        plugins_.push_back(std::move(plugin));
    } catch (const std::exception& e) {
        const std::wstring text = L"Failed to register filter plugin.\n\n" + System::toWide(e.what());
        if (reportError_)
            reportError_(text);
        else
            System::Log::error("Plugin::FilterPluginService::registerPlugin", L"%ls", text.c_str());
    }
}

void FilterPluginService::registerPlugin(const std::wstring& path)
{
    insert([&] { return std::make_shared<FilterPlugin>(path); });
}

void FilterPluginService::registerPlugin(const FILTER_PLUGIN_TABLE* table)
{
    insert([&] { return std::make_shared<FilterPlugin>(table); });
}

} // namespace Plugin
