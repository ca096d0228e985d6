// A pane around a window a general plug-in brought: on X11 the plug-in's top-level X window,
// wrapped in a foreign QWindow and embedded in a container widget, docks, floats, hides and
// keeps its placement like every other pane. The plug-in keeps drawing it; the pane never
// destroys it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plugin/CommonPluginService.h"
#include "window/WidgetPane.h"

class QWidget;
class QWindow;

namespace Window {
class WindowService;
}

namespace App {

class PluginWindowPane {
public:
    // runConfig runs a settings entry; the pane offers "設定" while its plug-in has one.
    using RunConfig = std::function<void(const Plugin::CommonPlugin::ConfigEntry& entry)>;
    PluginWindowPane(Window::WindowService& windows, const Plugin::CommonPluginService::WindowClientRequest& request,
        RunConfig runConfig);
    ~PluginWindowPane();
    PluginWindowPane(const PluginWindowPane&) = delete;
    PluginWindowPane& operator=(const PluginWindowPane&) = delete;

    // The native window of a widget (the QWidget behind a surface's handle), as plug-ins
    // receive windows: the X window id on X11; 0 for none.
    static PLUGIN_NATIVE_WINDOW nativeWindowOf(void* widget);

private:
    class Pane;
    void build();

    Window::WindowService& windows_;
    std::wstring title_;
    std::string section_;
    const Plugin::CommonPlugin* plugin_;
    RunConfig runConfig_;
    QWindow* foreign_ = nullptr; // owned by the container
    QWidget* container_ = nullptr;
    std::unique_ptr<Window::WidgetPane> pane_;
};

} // namespace App
