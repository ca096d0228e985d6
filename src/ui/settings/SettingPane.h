// What the application shell calls to have the object setting pane: makes the pane on
// the given services, docks it as a pane of the main window, plugs it into the edit
// service's refreshes and installs the rows of the items. Rebuilding the pane (after
// it floated or docked) goes through here too.
#pragma once

#include <memory>

#include "ui/settings/SettingComponent.h"

namespace Plugin {
class ScriptService;
}

namespace Window {
class ShortcutTable;
}

namespace Component {

class SettingPane {
public:
    struct Services {
        Services(Window::WindowService& window_, Edit::EditService& edit_, Event::EventService* events_,
            const System::IniFile& style_)
            : window(window_)
            , edit(edit_)
            , events(events_)
            , style(style_)
        {
        }
        Window::WindowService& window;
        Edit::EditService& edit;
        Event::EventService* events;
        // The style store; its section "Layout" gives the pane's sizes.
        const System::IniFile& style;
        // The expression reader of the number rows (scriptCalculator); empty: plain numbers only.
        SettingComponent::Calculator calculator;
        // The filter list and preset menus, from the popup-menu builders; empty: not shown.
        SettingComponent::MenuFiller filterMenu;
        SettingComponent::MenuFiller presetMenu;
        // The effect switch menus of the block headers and the input/output lists of
        // the block menu; empty: not offered.
        SettingComponent::MenuFiller switchMenu;
        SettingComponent::MenuFiller inputMenu;
        SettingComponent::MenuFiller outputMenu;
        // The file dialog, file filters, preset colour and font menus and the colour pane
        // of the rows (SettingComponent tells what each does; empty: not offered).
        std::function<bool(std::wstring& path, const std::wstring& filter)> openFile;
        std::function<std::wstring(SettingComponent::FileKind kind)> fileFilter;
        decltype(SettingComponent::presetColorMenu) presetColorMenu;
        decltype(SettingComponent::fontMenu) fontMenu;
        decltype(SettingComponent::showColorPane) showColorPane;
        // The time-control pane for a number item; empty: the icon does nothing.
        std::function<void(const std::shared_ptr<Edit::Object>&, Effect::EffectItemNumber&)> showTimeControl;
        // Told when a number row is given a time-control movement.
        std::function<void(const std::shared_ptr<Edit::Object>&, Effect::EffectItemNumber&)> timeControlChosen;
        // The slider setting dialog of the option menu; empty: the entry is greyed.
        std::function<bool(int& mode, int& ratio)> sliderSettingDialog;
        // The movements of the number rows' menu; empty: the built-in movements.
        std::function<std::vector<const Effect::MovementBase*>(const Effect::EffectItemNumber& item)> movementList;
        // The shortcut table, through which a block's keys find their commands; without
        // one the keys act by their default codes, with the modifiers from heldModifiers
        // (empty: the keyboard's).
        Window::ShortcutTable* shortcuts = nullptr;
        std::function<int()> heldModifiers;
        Edit::CommandDialogs* dialogs = nullptr;
    };

    explicit SettingPane(Services services);
    ~SettingPane();
    SettingPane(const SettingPane&) = delete;
    SettingPane& operator=(const SettingPane&) = delete;

    SettingComponent& pane() { return *pane_; }

    // The listed built-in movements and the item's own additions.
    static std::vector<const Effect::MovementBase*> builtinMovements(const Effect::EffectItemNumber& item);
    // The script host's calculator as the number rows' expression reader.
    static SettingComponent::Calculator scriptCalculator(const Plugin::ScriptService& scripts);

private:
    void create();

    Services services_;
    std::unique_ptr<SettingComponent> pane_;
};

} // namespace Component
