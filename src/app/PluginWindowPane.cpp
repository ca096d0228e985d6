// The pane of a plug-in's window.
#include "app/PluginWindowPane.h"

#include <QWidget>
#include <QWindow>

#include "window/DockedPane.h"
#include "window/PopupMenu.h"

namespace App {

// The pane with the plug-in's settings entry in its title menu.
class PluginWindowPane::Pane : public Window::WidgetPane {
public:
    Pane(Window::WindowService& service, const wchar_t* title, const char* section, QWidget* widget,
        const Plugin::CommonPlugin* plugin, const RunConfig* runConfig)
        : WidgetPane(service, title, section, { 0.7f, 0.1f, 1.0f, 0.5f, Window::DockedPane::right, true },
            Window::WindowClient::floatable, widget)
        , plugin_(plugin)
        , runConfig_(runConfig)
    {
    }
    void createWindowMenu(Window::BaseMenu& parent) override
    {
        // The plug-in's latest settings entry, looked up when the menu opens.
        if (plugin_ && plugin_->config && *runConfig_) {
            parent.insertItem(L"設定", [entry = *plugin_->config, run = *runConfig_] { run(entry); });
            parent.insertSeparator();
        }
        WidgetPane::createWindowMenu(parent);
    }

private:
    const Plugin::CommonPlugin* plugin_;
    const RunConfig* runConfig_;
};

PluginWindowPane::PluginWindowPane(Window::WindowService& windows,
    const Plugin::CommonPluginService::WindowClientRequest& request, RunConfig runConfig)
    : windows_(windows)
    , title_(request.name)
    , section_(request.settingsKey)
    , plugin_(request.plugin)
    , runConfig_(std::move(runConfig))
{
    // The foreign window becomes a child of the container, which reparents it on the
    // display and follows the pane's rectangle.
    foreign_ = QWindow::fromWinId(static_cast<WId>(request.window));
    container_ = QWidget::createWindowContainer(foreign_);
    container_->setMinimumSize(40, 40);
    build();
}

PluginWindowPane::~PluginWindowPane()
{
    pane_.reset();
    // The plug-in's window outlives the pane: it is handed back to the display's root
    // before the container (and its foreign wrapper) go.
    if (foreign_) {
        foreign_->setParent(nullptr);
        foreign_->hide();
    }
    delete container_;
}

PLUGIN_NATIVE_WINDOW PluginWindowPane::nativeWindowOf(void* widget)
{
    return widget ? static_cast<PLUGIN_NATIVE_WINDOW>(static_cast<QWidget*>(widget)->winId()) : 0;
}

void PluginWindowPane::build()
{
    pane_.reset();
    pane_ = std::make_unique<Pane>(windows_, title_.c_str(), section_.c_str(), container_, plugin_, &runConfig_);
    // Docking and floating build the pane again around the same window.
    pane_->recreate = [this] {
        build();
        pane_->setVisible(true);
        return true;
    };
}

} // namespace App
