// General plug-ins: loading, naming and unloading.
#include "plugin/CommonPlugin.h"

#include "foundation/EventService.h"

namespace Plugin {

// Loads a plug-in's library and names it after its file: /p/Foo.v2.vtx2 gets the name Foo.v2 and,
// at first, the information text Foo.v2.vtx2.
CommonPlugin::CommonPlugin(const std::wstring& path, Event::EventService* events)
    : module_(std::make_unique<PluginModule>(path, "Plugin::CommonPlugin::CommonPlugin"))
    , events_(events)
{
    const size_t slash = path.find_last_of(L"/\\");
    const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind(L'.');
    name_ = dot == std::wstring::npos ? file : file.substr(0, dot);
    information_ = file;
}

CommonPlugin::~CommonPlugin()
{
    // Listeners lead into this object and the library's code, so they go before the unload.
    if (events_)
        events_->removeInstance(this);
    module_->unload("Plugin::CommonPlugin::~CommonPlugin");
}

} // namespace Plugin
