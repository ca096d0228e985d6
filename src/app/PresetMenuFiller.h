// The setting pane's preset menus: the presets of an effect (from a block's button) or of
// the object's first effect for the whole object (from the pane's header), then the
// item that creates a preset from the current settings.
#pragma once

#include <memory>
#include <vector>

#include "edit/PresetMenu.h"
#include "ui/settings/SettingComponent.h"

namespace Edit {
class CommandDialogs;
class EditService;
}
namespace Effect {
class EffectPresetManager;
class PresetDialogs;
}
namespace Window {
class BaseMenu;
}

namespace App {

class PresetMenuFiller {
public:
    // Everything given outlives the filler: the shell keeps them for the program's life.
    static Component::SettingComponent::MenuFiller make(Edit::EditService& edit, Edit::CommandDialogs* commandDialogs,
        const Effect::EffectPresetManager& presets, Effect::PresetDialogs& dialogs);
    // Puts the items into menu: a group's presets into its sub-menu.
    static void fill(Window::BaseMenu& menu, const std::vector<Edit::PresetMenu::Item>& items);
};

} // namespace App
