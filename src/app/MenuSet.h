// The five menus of the menu bar, built in the bar's order and built again, in the new
// language, when the language changes.
#pragma once

#include <memory>
#include <vector>

#include "app/MenuBase.h"

namespace Menu {

class MenuSet {
public:
    explicit MenuSet(const MenuContext& context);
    // Registers every menu's build with the menu model, which runs them now and after
    // each language change (the model empties the menus first).
    void build();

private:
    MenuContext context_;
    std::vector<std::unique_ptr<MenuBase>> menus_;
};

} // namespace Menu
