// Effect presets on disk: one file per preset in the presets folder, named after the
// effect, an optional group and the preset; listing, grouping and writing them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effect/preset/EffectPresetTargetList.h"

namespace Effect {

class EffectBase;
class PresetDialogs;

class EffectPresetManager {
public:
    struct Entry {
        std::wstring path;
        std::wstring name;
        std::wstring group; // empty: no group
    };
    using EffectList = std::vector<std::shared_ptr<EffectBase>>;

    // folder: where the preset files are ("%Preset%" expanded when left empty).
    explicit EffectPresetManager(std::wstring folder = {});

    // folder/effect[.group].name.preset. Names come from the user and become a file
    // name: one that could reach outside the folder throws "invalid preset name.".
    std::wstring makePresetPath(const EffectBase& effect, const std::wstring& name, const std::wstring& group) const;
    // The presets of the effect, in file-name order.
    std::vector<Entry> getPresetList(const EffectBase& effect) const;
    // The distinct groups of the effect's presets, in file-name order.
    std::vector<std::wstring> getPresetGroups(const EffectBase& effect) const;

    // One entry per distinct effect name from the chosen effect to the end of the chain;
    // items of a savable type, included unless the definition excludes them.
    static EffectPresetTargetList buildTargetList(const EffectList& effects, const EffectBase& chosen);
    // Stores each entry's excluded item names into its effect definition.
    static void storePresetExclude(const EffectPresetTargetList& targets);
    // Writes the preset beside the file and puts it in place; the old file stays when
    // that fails, and the failure is thrown.
    static void saveEffectPresetFile(const std::wstring& path, const EffectList& effects, const EffectBase& chosen,
        bool all, const EffectPresetTargetList& targets);

    // Runs the preset dialog until a name is confirmed, then writes the preset; returns
    // whether a file was written.
    bool createPreset(const EffectList& effects, const EffectBase& chosen, bool all, PresetDialogs& dialogs) const;

    // Indices of the chosen effect's self range end (exclusive).
    static size_t selfRangeEnd(const EffectList& effects, size_t index);

private:
    // File names of the folder (no directories) with the effect's name as prefix and
    // the preset extension, sorted.
    std::vector<std::wstring> presetFiles(const EffectBase& effect) const;

    std::wstring folder_;
};

} // namespace Effect
