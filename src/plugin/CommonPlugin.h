// One loaded general plug-in (*.vtx2): its library, its name and information text, and
// the settings entry its panes offer. It owns the event listeners registered for it.
#pragma once

#include <memory>
#include <string>

#include "plugin/PluginModule.h"
#include "plugin/sdk/general.h"

namespace Event {
class EventService;
}

namespace Plugin {

class CommonPlugin {
public:
    // A settings entry of the settings menu (and of the plug-in's panes).
    struct ConfigEntry {
        CommonPlugin* plugin = nullptr;
        const wchar_t* name = nullptr; // the plug-in's own string
        CONFIG_MENU_CALLBACK callback = nullptr;
    };

    // Loads the library (logger and initialisation included). events may be null: then
    // the plug-in cannot register listeners. Throws the program's exception.
    CommonPlugin(const std::wstring& path, Event::EventService* events);
    // Removes the plug-in's listeners, runs UninitializePlugin and unloads.
    ~CommonPlugin();
    CommonPlugin(const CommonPlugin&) = delete;
    CommonPlugin& operator=(const CommonPlugin&) = delete;

    // The file name without folder and extension: the key of its project parameters.
    const std::wstring& name() const { return name_; }
    // The text of the plug-in information list; the file name until the plug-in sets one.
    const std::wstring& information() const { return information_; }
    void setInformation(std::wstring text) { information_ = std::move(text); }
    const std::wstring& path() const { return module_->path(); }
    PluginModule& module() { return *module_; }
    Event::EventService* events() const { return events_; }

    // The plug-in's latest settings entry; null until it registers one.
    const ConfigEntry* config = nullptr;

private:
    std::unique_ptr<PluginModule> module_;
    Event::EventService* events_;
    std::wstring name_;
    std::wstring information_;
};

} // namespace Plugin
