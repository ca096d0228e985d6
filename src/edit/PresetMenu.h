// The preset popup menu of an effect block as a list of items that the window toolkit
// turns into a menu: the effect's presets, grouped in submenus, then the item that
// creates a preset from the current settings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Effect {
class EffectBase;
class EffectPresetManager;
class PresetDialogs;
}

namespace Edit {

class EditCommand;
class Object;

class PresetMenu {
public:
    struct Item {
        enum class Kind { submenu, command, separator };
        Kind kind = Kind::separator;
        std::wstring label;
        // The label path of the submenu the item goes into; empty: the popup itself.
        std::wstring submenu;
        std::function<void()> action;
    };

    // The submenus of the groups in the order the groups first occur in the listing, so
    // that they stand above the ungrouped presets; then one item per preset in listing
    // order that applies it to the object and the same effect of the selection; after a
    // separator (only when there are presets), "現在の設定でプリセットを作成". all: the
    // range the preset dialog starts with.
    static std::vector<Item> addPresetMenuItems(const EditCommand& command, const Effect::EffectPresetManager& presets,
        const std::shared_ptr<Object>& object, const std::shared_ptr<Effect::EffectBase>& chosen, bool all,
        Effect::PresetDialogs& dialogs);
};

} // namespace Edit
