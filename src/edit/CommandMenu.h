// The edit and group items of the object menus as a list of items that the window
// toolkit turns into menu entries, greyed where the command would do nothing.
#pragma once

#include <vector>

#include "edit/SceneMenu.h"

namespace Edit {

class EditCommand;
class EditService;

class CommandMenu {
public:
    using Item = SceneMenu::Item;

    // "切り取り", "コピー", "貼り付け", "削除", "複製".
    static std::vector<Item> addEditMenuItems(EditService& service, const EditCommand& command);
    // "グループ化", "グループ解除".
    static std::vector<Item> addGroupMenuItems(EditService& service, const EditCommand& command);
};

} // namespace Edit
