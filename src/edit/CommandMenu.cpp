// Menu items bound to the edit commands.
#include "edit/CommandMenu.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"

namespace Edit {

// Each action holds its own copy of the command, and is mutable because the edits are not const
// methods. The copy still refers to the same service, which must outlive the returned items.
std::vector<CommandMenu::Item> CommandMenu::addEditMenuItems(EditService& service, const EditCommand& command)
{
    // Greying is a snapshot taken while the list is built, so a change of selection or focus needs
    // a new list.
    const bool noTarget = command.targets().empty();
    EditCommand edit = command;
    return {
        { L"切り取り", noTarget, [edit]() mutable { edit.cutObject(false); } },
        { L"コピー", noTarget, [edit]() mutable { edit.copyObject(); } },
        { L"貼り付け", service.objectClipboard.objects.empty(), [edit]() mutable { edit.pasteObject(); } },
        { L"削除", noTarget, [edit]() mutable { edit.deleteObject(); } },
        { L"複製", noTarget, [edit]() mutable { edit.duplicateObject(); } },
    };
}

std::vector<CommandMenu::Item> CommandMenu::addGroupMenuItems(EditService& service, const EditCommand& command)
{
    const auto scene = service.currentScene();
    const auto& selected = scene->selection.objects;
    bool ungroupGrayed;
    // One ungrouped object is enough to grey the item: with three selected and two of them
    // grouped, it stays grey. The focus object counts only when nothing is selected.
    if (!selected.empty())
        ungroupGrayed = std::any_of(selected.begin(), selected.end(), [](const auto& o) { return !o->group; });
    else {
        const auto& focus = scene->focusObject;
        ungroupGrayed = !(focus && focus->layer >= 0 && focus->group);
    }
    EditCommand edit = command;
    return {
        { L"グループ化", selected.size() < 2, [edit]() mutable { edit.setGroup(); } },
        { L"グループ解除", ungroupGrayed, [edit]() mutable { edit.clearGroup(); } },
    };
}

} // namespace Edit
