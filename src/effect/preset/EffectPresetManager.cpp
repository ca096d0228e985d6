// Effect preset files: names, listing, target lists and writing.
#include "effect/preset/EffectPresetManager.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefaultFile.h"
#include "effect/define/EffectDefine.h"
#include "effect/preset/PresetDialogs.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"

namespace Effect {

namespace fs = std::filesystem;

namespace {

// Items with a type code from here on have no value to store (labels, buttons).
constexpr uint8_t firstUnsavableType = 199;

// Cuts the text at each '|' and drops empty pieces, so "A||B" gives A and B. It reads back what
// storePresetExclude writes.
std::vector<std::wstring> splitExclude(const std::wstring& text)
{
    std::vector<std::wstring> names;
    size_t start = 0;
    // The bound is <= because a text ending in '|' leaves start equal to the size. substr still
    // accepts that position and gives an empty piece, which is dropped before the loop breaks.
    while (start <= text.size()) {
        const size_t bar = text.find(L'|', start);
        const std::wstring name = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        if (!name.empty())
            names.push_back(name);
        if (bar == std::wstring::npos)
            break;
        start = bar + 1;
    }
    return names;
}

// Finds the effect by address, not by name, since a chain may hold several effects of the same
// name. An effect outside the list throws.
size_t indexOf(const EffectPresetManager::EffectList& effects, const EffectBase& effect, const char* place)
{
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i].get() == &effect)
            return i;
    throw System::Exception(place, "invalid effect index");
}

// The dialog title in the active language; the effect's display name is translated already.
std::wstring dialogText(const wchar_t* text)
{
    if (Translate::TranslateService::isActive())
        if (const auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
            if (const wchar_t* found = translate->find(Translate::TranslateService::Dialog, text))
                return found;
    return text;
}

} // namespace

EffectPresetManager::EffectPresetManager(std::wstring folder)
    : folder_(folder.empty() ? System::FileName::expanded(L"%Preset%") : std::move(folder))
{
}

std::wstring EffectPresetManager::makePresetPath(
    const EffectBase& effect, const std::wstring& name, const std::wstring& group) const
{
    // The names are checked before they are joined, and an empty group is allowed. Effect "Blur",
    // group "Soft" and name "Wide" give "Blur.Soft.Wide.preset"; without the group it is
    // "Blur.Wide.preset", with no doubled dot. createPreset relies on the throw to bring its
    // dialog back.
    const std::wstring effectName = effect.name;
    if (!EffectDefaultFile::isSafeName(effectName) || !EffectDefaultFile::isSafeName(name)
        || (!group.empty() && !EffectDefaultFile::isSafeName(group)))
        throw System::Exception("Effect::EffectPresetManager::makePresetPath", "invalid preset name.", L"%ls.%ls.%ls",
            effectName.c_str(), group.c_str(), name.c_str());
    return folder_ + L"/" + effectName + (group.empty() ? L"" : L"." + group) + L"." + name + L".preset";
}

std::vector<std::wstring> EffectPresetManager::presetFiles(const EffectBase& effect) const
{
    const std::wstring prefix = std::wstring(effect.name) + L".";
    std::vector<std::wstring> names;
    // With an error code the iterator doesn't throw: a folder that is absent or unreadable simply
    // gives no names.
    std::error_code error;
    for (fs::directory_iterator it(System::toNarrow(folder_), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::wstring name = System::toWide(it->path().filename().string());
        // 7 is the length of ".preset". The size test wants at least one character between prefix
        // and extension; without it "Blur.preset" would match both comparisons for the effect
        // "Blur", sharing its only dot. The prefix ends in a dot, so "BlurX.a.preset" doesn't
        // count as a preset of "Blur".
        if (name.size() > prefix.size() + 7 && name.compare(0, prefix.size(), prefix) == 0
            && name.compare(name.size() - 7, 7, L".preset") == 0)
            names.push_back(name);
    }
    // Directory iteration has no fixed order; the list and the groups both take their order from
    // this sort.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<EffectPresetManager::Entry> EffectPresetManager::getPresetList(const EffectBase& effect) const
{
    // No part may hold a dot, so the number of dots decides the form: three mean
    // effect.group.name.preset, two mean effect.name.preset. A file name with more dots matches
    // neither pattern and is left out of the list.
    static const std::wregex grouped(L"^[^.]+?\\.([^.]+?)\\.([^.]+?)\\.[^.]+?$");
    static const std::wregex plain(L"^[^.]+?\\.([^.]+?)\\.[^.]+?$");
    std::vector<Entry> entries;
    for (const auto& file : presetFiles(effect)) {
        std::wsmatch match;
        // Capture 1 is the group and capture 2 the name here, while in the plain form capture 1 is
        // the name. "Blur.Soft.Wide.preset" becomes name "Wide" in group "Soft".
        if (std::regex_match(file, match, grouped) && match[1].length() > 0 && match[2].length() > 0)
            entries.push_back({ folder_ + L"/" + file, match[2].str(), match[1].str() });
        else if (std::regex_match(file, match, plain) && match[1].length() > 0)
            entries.push_back({ folder_ + L"/" + file, match[1].str(), L"" });
    }
    return entries;
}

std::vector<std::wstring> EffectPresetManager::getPresetGroups(const EffectBase& effect) const
{
    // Matches the four-part form only, so presets without a group add nothing. It must stay in
    // step with the grouped pattern of getPresetList.
    static const std::wregex pattern(L"^[^.]+?\\.([^.]+?)\\.[^.]+?\\.[^.]+?$");
    std::vector<std::wstring> groups;
    for (const auto& file : presetFiles(effect)) {
        std::wsmatch match;
        if (std::regex_match(file, match, pattern) && match[1].length() > 0
            && std::find(groups.begin(), groups.end(), match[1].str()) == groups.end())
            groups.push_back(match[1].str());
    }
    return groups;
}

size_t EffectPresetManager::selfRangeEnd(const EffectList& effects, size_t index)
{
    // An effect of the input type takes the one after it into its own range. The end is capped at
    // the list size: an input effect at index 3 of 4 would give 5 and gets 4. The index itself
    // must be valid.
    const size_t end = index + (effects[index]->type == EffectBase::typeInput ? 2 : 1);
    return std::min(end, effects.size());
}

EffectPresetTargetList EffectPresetManager::buildTargetList(const EffectList& effects, const EffectBase& chosen)
{
    const size_t k = indexOf(effects, chosen, "Effect::EffectPresetManager::buildTargetList");
    const size_t self = selfRangeEnd(effects, k);
    EffectPresetTargetList list;
    for (size_t i = k; i < effects.size(); ++i) {
        const auto& effect = *effects[i];
        // The first effect of a name decides the entry, both its items and its inSelfRange flag;
        // later ones of that name share it when the preset is written.
        if (list.findTarget(effect.name))
            continue;
        std::vector<std::wstring> excluded;
        try {
            excluded = splitExclude(EffectDefine::find(effect.name).presetExclude);
        } catch (const std::exception&) {
            // An effect without a definition excludes nothing.
        }
        EffectPresetTargetList::Entry entry { effect.name, i < self, {} };
        // The flag starts as 1 unless the item's name is among the excluded ones, compared whole
        // and with case. Items without a name can't be addressed in the list and are skipped.
        for (const auto* item : effect.items)
            if (item->type < firstUnsavableType && !item->name.empty())
                entry.items.push_back({ item->name,
                    static_cast<uint8_t>(std::find(excluded.begin(), excluded.end(), item->name) == excluded.end()) });
        list.entries.push_back(std::move(entry));
    }
    return list;
}

// Replaces the remembered text of each listed effect by the names switched off, joined with '|'.
// With X on and Y and Z off it becomes "Y|Z"; with everything on it becomes empty, which clears an
// earlier exclusion.
void EffectPresetManager::storePresetExclude(const EffectPresetTargetList& targets)
{
    for (const auto& entry : targets.entries) {
        std::wstring text;
        for (const auto& item : entry.items)
            if (!item.save)
                text += (text.empty() ? L"" : L"|") + item.name;
        try {
            EffectDefine::find(entry.effectName).presetExclude = text;
        } catch (const std::exception&) {
            // Nothing to remember for an effect without a definition.
        }
    }
}

void EffectPresetManager::saveEffectPresetFile(const std::wstring& path, const EffectList& effects,
    const EffectBase& chosen, bool all, const EffectPresetTargetList& targets)
{
    // Looked up before the file is opened, so an effect outside the list throws without touching
    // the disk.
    const size_t i = indexOf(effects, chosen, "Effect::EffectPresetManager::saveEffectPresetFile");
    const size_t last = all ? effects.size() : selfRangeEnd(effects, i);
    System::IniFile::Save file(path);
    file.writeSection("Preset");
    file.writeValue("target", std::string_view(all ? "all" : "self"));
    for (size_t j = i; j < last; ++j) {
        // Effects of the same name find the same entry, yet each writes a section of its own with
        // its own values.
        const auto* entry = targets.findTarget(effects[j]->name);
        if (!entry)
            continue;
        // Sections are numbered by distance from the chosen effect, which is 0. An effect without
        // an entry leaves a gap in the numbers, so the distances of those behind it stay right.
        file.writeSection("Effect." + std::to_string(j - i));
        effects[j]->savePresetSectionParameter(file, entry->items);
    }
    // An exception from any section leaves the function before this call, so a half-written preset
    // is never closed as a finished one.
    file.close();
}

bool EffectPresetManager::createPreset(
    const EffectList& effects, const EffectBase& chosen, bool all, PresetDialogs& dialogs) const
{
    const auto groups = getPresetGroups(chosen);
    // Targets and values are made once, outside the loop, so the dialog comes back with what the
    // user already entered.
    auto targets = buildTargetList(effects, chosen);
    const std::wstring title = dialogText(L"プリセットを作成") + L" - " + chosen.getDisplayName();
    PresetDialogs::Values values;
    values.all = all;
    while (true) {
        if (!dialogs.editPreset(title, groups, values, targets)) {
            // Cancelling still remembers which items were switched off; only the preset itself
            // isn't written.
            storePresetExclude(targets);
            return false;
        }
        std::wstring path;
        try {
            path = makePresetPath(chosen, values.name, values.group);
        } catch (const std::exception&) {
            // The name would not stay a file of the presets folder: the dialog comes back.
            dialogs.showError(L"使用できない文字が含まれています");
            continue;
        }
        std::error_code error;
        // If the check itself fails, exists returns false and the question is not asked. Refusing
        // to overwrite goes back to the dialog rather than giving up.
        if (fs::exists(System::toNarrow(path), error)
            && !dialogs.askOkCancel(L"同名のプリセットが存在しています\n変更しますか？"))
            continue;
        // Done before the write, so the user's choice of items is kept even when saving fails.
        storePresetExclude(targets);
        try {
            // Uses values.all as the dialog left it, not the all argument, which is only the
            // starting value.
            saveEffectPresetFile(path, effects, chosen, values.all, targets);
            return true;
        } catch (const std::exception&) {
            dialogs.showError(L"プリセットの保存に失敗しました");
            // A failed write ends the whole operation, unlike a bad name, which returns to the
            // dialog.
            return false;
        }
    }
}

} // namespace Effect
