/*
 * Turns the preset items worked out for an object's effect into entries of the menu it is given.
 * The callback from make picks the effect, asks for the items and passes them to fill, which
 * spreads them over the menu and its sub-menus.
 */
#include "app/PresetMenuFiller.h"

#include <map>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "window/PopupMenu.h"

namespace App {

Component::SettingComponent::MenuFiller PresetMenuFiller::make(Edit::EditService& edit,
    Edit::CommandDialogs* commandDialogs, const Effect::EffectPresetManager& presets, Effect::PresetDialogs& dialogs)
{
    return [&edit, commandDialogs, &presets, &dialogs](Window::BaseMenu& menu,
               const std::shared_ptr<Edit::Object>& target, const std::shared_ptr<Effect::EffectBase>& effect) {
        // An object without effects leaves the menu untouched, and this check is also what makes
        // front() below valid.
        if (!target || target->effects.empty())
            return;
        // Without a block the menu is the header's: the first effect, for the whole object.
        const bool whole = effect == nullptr;
        const std::shared_ptr<Effect::EffectBase> chosen = whole ? target->effects.front() : effect;
        const Edit::EditCommand command(edit, commandDialogs);
        // The items are built again on each call, so the menu follows the presets as they are at
        // that moment.
        fill(menu, Edit::PresetMenu::addPresetMenuItems(command, presets, target, chosen, whole, dialogs));
    };
}

void PresetMenuFiller::fill(Window::BaseMenu& menu, const std::vector<Edit::PresetMenu::Item>& items)
{
    using Kind = Edit::PresetMenu::Item::Kind;
    std::map<std::wstring, std::unique_ptr<Window::BaseMenu>> groups;
    for (const auto& item : items) {
        switch (item.kind) {
        case Kind::submenu:
            // A group has to come before the commands that name it. For the items submenu "A",
            // command in "A", command in "B", the first command goes into A and the second, whose
            // group is unknown, straight into menu.
            groups[item.label] = std::make_unique<Window::BaseMenu>(menu, item.label);
            break;
        case Kind::command: {
            const auto group = groups.find(item.submenu);
            Window::BaseMenu& into = item.submenu.empty() || group == groups.end() ? menu : *group->second;
            into.insertItem(item.label, item.action);
            break;
        }
        case Kind::separator:
            // Separators land in the top menu, even between the commands of a group.
            menu.insertSeparator();
            break;
        }
    }
}

} // namespace App
