// The preset popup items.
#include "edit/PresetMenu.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/Object.h"
#include "effect/core/EffectBase.h"
#include "effect/preset/EffectPresetManager.h"
#include "foundation/TranslateService.h"

namespace Edit {

namespace {

// The Menu table's translation while a language file is active.
std::wstring menuText(const wchar_t* text) { return Translate::TranslateService::translateShown(text); }

} // namespace

std::vector<PresetMenu::Item> PresetMenu::addPresetMenuItems(const EditCommand& command,
    const Effect::EffectPresetManager& presets, const std::shared_ptr<Object>& object,
    const std::shared_ptr<Effect::EffectBase>& chosen, bool all, Effect::PresetDialogs& dialogs)
{
    std::vector<Item> items;
    const auto entries = presets.getPresetList(*chosen);
    std::vector<std::wstring> groups;
    for (const auto& entry : entries)
        if (!entry.group.empty() && std::find(groups.begin(), groups.end(), entry.group) == groups.end())
            groups.push_back(entry.group);
    for (const auto& group : groups)
        items.push_back({ Item::Kind::submenu, group, {}, {} });
    for (const auto& entry : entries) {
        EditCommand edit = command;
        items.push_back(
            { Item::Kind::command, entry.name, entry.group, [edit, path = entry.path, object, chosen]() mutable {
                 edit.loadMultiEffectPresetFile(path, object, chosen);
             } });
    }
    if (!entries.empty())
        items.push_back({});
    // The menu may outlive neither the manager nor the dialogs: both belong to the pane
    // that shows it and runs the chosen command before it goes.
    const auto* manager = &presets;
    auto* seam = &dialogs;
    items.push_back({ Item::Kind::command, menuText(L"現在の設定でプリセットを作成"), {},
        [manager, seam, object, chosen, all] { manager->createPreset(object->effects, *chosen, all, *seam); } });
    return items;
}

} // namespace Edit
