// The Settings menu: one item per settings dialog and the plug-ins' settings entries.
#pragma once

#include "app/MenuBase.h"

namespace Menu {

class SettingMenu : public MenuBase {
public:
    explicit SettingMenu(MenuContext context)
        : MenuBase(std::move(context), Window::WindowMenuManager::settings)
    {
    }
    void build() override;
};

} // namespace Menu
