// The base of the five menus of the main menu bar, and what their items reach: the
// menu model, the shortcut table and the services. Menus are built at start-up and
// built again, in the new language, after a language switch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/DialogHost.h"
#include "window/WindowMenuManager.h"

namespace Component {
class EditComponent;
class PreviewEditComponent;
} // namespace Component
namespace Effect {
class MovementParamsManager;
class PaletteManager;
} // namespace Effect
namespace Edit {
class EditCommand;
class EditService;
} // namespace Edit
namespace Plugin {
class CommonPluginService;
class InputService;
class OutputService;
} // namespace Plugin
namespace Render {
class MoviePlayerService;
}
namespace Setting {
class SettingService;
}
namespace Window {
class ShortcutTable;
class WindowService;
} // namespace Window

namespace Menu {

struct MenuContext {
    Window::WindowMenuManager* menus = nullptr;
    Window::ShortcutTable* shortcuts = nullptr; // null: no shortcut commands
    Edit::EditService* edit = nullptr;
    Edit::EditCommand* commands = nullptr;
    Plugin::OutputService* output = nullptr;
    Plugin::InputService* input = nullptr; // null: its settings dialog stays greyed
    Plugin::CommonPluginService* plugins = nullptr; // null: no general plug-in entries
    // The rows of the plug-in information list: information text and kind.
    std::function<std::vector<std::vector<std::wstring>>()> pluginInformation;
    Render::MoviePlayerService* player = nullptr;
    Setting::SettingService* settings = nullptr;
    Window::WindowService* windows = nullptr; // the panes; null: none
    // The timeline pane as it is now (rebuilt when it docks or floats); null: none.
    std::function<Component::EditComponent*()> timeline;
    // Copies the preview pane's frame to the clipboard (with its alpha or opaque); empty:
    // no preview pane.
    std::function<void(bool withAlpha)> copyFrame;
    // The preview pane and the scene preview pane; empty or null: none.
    std::function<Component::PreviewEditComponent*()> preview;
    std::function<Component::PreviewEditComponent*()> scenePreview;
    // The owners of the time-control presets and of the preset colours (their panes);
    // empty or null: their menu definition dialogs stay greyed.
    std::function<Effect::MovementParamsManager*()> movementParams;
    std::function<Effect::PaletteManager*()> palettes;
    // Asks the main window to close (its close handling asks to save first).
    std::function<void()> closeMainWindow;
};

class MenuBase {
public:
    MenuBase(MenuContext context, int position)
        : context_(std::move(context))
        , position_(position)
    {
    }
    virtual ~MenuBase() = default;
    virtual void build() = 0;

protected:
    using Item = Window::WindowMenuManager::Item;

    Window::MenuNode& menu() { return context_.menus->subMenu(position_); }
    const std::wstring& title() { return menu().title; }
    // An item of node (a sub-menu of this menu or the menu itself).
    Item insertItem(Window::MenuNode& node, const std::wstring& label, std::function<void()> action);
    // The same, registered as a shortcut command "title:label" with its default key.
    Item insertCommand(Window::MenuNode& node, const std::wstring& label, int defaultKey, std::function<void()> action);
    // An item that stays greyed: what it opens is not part of the program yet.
    Item insertUnavailable(Window::MenuNode& node, const std::wstring& label);
    void insertSeparator(Window::MenuNode& node) { context_.menus->insertSeparator(node); }
    // A sub-menu appended to parent, its label through the menu table.
    Window::MenuNode& insertSubMenu(Window::MenuNode& parent, const std::wstring& label);
    void setEnable(const Item& item, std::function<bool()> condition);
    // The label as shown: through the menu table while a language file is active.
    static std::wstring shownLabel(const std::wstring& label);
    void setCheck(const Item& item, std::function<bool()> condition);
    // The dialogs of the menus are owned by the main window, whose other windows they
    // disable while they run.
    Dialog::DialogHost dialogHost() const;

    MenuContext context_;
    int position_;
};

} // namespace Menu
