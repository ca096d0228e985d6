// The Settings menu: one item per settings dialog and the plug-ins' settings entries.
#pragma once

#include "app/MenuBase.h"
#include "ui/dialogs/MenuDefineDialog.h"

namespace Menu {

// The defines each menu definition dialog lists; empty where their owner is not in the run.
struct MenuDefineDialogs {
    Dialog::MenuDefineDialog::LoadItems effects;
    Dialog::MenuDefineDialog::LoadItems movements;
    Dialog::MenuDefineDialog::LoadItems movementParams;
    Dialog::MenuDefineDialog::LoadItems presetColors;
    Dialog::MenuDefineDialog::LoadItems fonts;
};

class SettingMenu : public MenuBase {
public:
    explicit SettingMenu(MenuContext context)
        : MenuBase(std::move(context), Window::WindowMenuManager::settings)
    {
    }
    void build() override;

    static MenuDefineDialogs menuDefineLists(const MenuContext& context);
};

} // namespace Menu
