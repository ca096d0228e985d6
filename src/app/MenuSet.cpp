/*
 * Creates the five menus in a fixed order and registers a builder for each, so the order of the
 * constructor's lines is the build order.
 */
#include "app/MenuSet.h"

#include "app/DisplayMenu.h"
#include "app/EditMenu.h"
#include "app/EtcMenu.h"
#include "app/FileMenu.h"
#include "app/SettingMenu.h"

namespace Menu {

MenuSet::MenuSet(const MenuContext& context)
    : context_(context)
{
    menus_.push_back(std::make_unique<FileMenu>(context));
    menus_.push_back(std::make_unique<EditMenu>(context));
    menus_.push_back(std::make_unique<DisplayMenu>(context));
    menus_.push_back(std::make_unique<SettingMenu>(context));
    menus_.push_back(std::make_unique<EtcMenu>(context));
}

void MenuSet::build()
{
    for (auto& menu : menus_) {
        MenuBase* built = menu.get();
        // The builder keeps a bare pointer, so this set must outlive its last run.
        context_.menus->addBuilder([built] { built->build(); });
    }
}

} // namespace Menu
