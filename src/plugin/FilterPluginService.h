// Plugin::FilterPluginService: the loaded filter plug-ins, in the order they came: the
// trusted libraries of the plug-in folder, then the tables general plug-ins hand over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/FilterPlugin.h"

namespace Plugin {

class FilterPluginService {
public:
    // Where registration failures are shown (an error box in the program).
    using ErrorReporter = std::function<void(const std::wstring& text)>;

    explicit FilterPluginService(ErrorReporter reportError);
    ~FilterPluginService();
    FilterPluginService(const FilterPluginService&) = delete;
    FilterPluginService& operator=(const FilterPluginService&) = delete;

    // Registers the "*.vtf2" files of folder (variables allowed) that isTrusted lets through.
    void registerPluginFolder(
        const std::wstring& folder, const std::function<bool(const std::wstring& fileName)>& isTrusted);
    // A failure is reported and nothing is listed; the caller goes on.
    void registerPlugin(const std::wstring& path);
    void registerPlugin(const FILTER_PLUGIN_TABLE* table);

    const std::vector<std::shared_ptr<FilterPlugin>>& plugins() const { return plugins_; }

private:
    void insert(const std::function<std::shared_ptr<FilterPlugin>()>& make);

    ErrorReporter reportError_;
    std::vector<std::shared_ptr<FilterPlugin>> plugins_;
};

} // namespace Plugin
