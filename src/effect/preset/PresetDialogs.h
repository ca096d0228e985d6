// The preset dialog and the boxes creating a preset shows; the application shell fills
// it, tests answer it.
#pragma once

#include <string>
#include <vector>

#include "effect/preset/EffectPresetTargetList.h"

namespace Effect {

class PresetDialogs {
public:
    struct Values {
        std::wstring name;
        std::wstring group;
        bool all = false; // "自身以降のフィルタ効果を含める" instead of "自身の項目のみ"
    };

    virtual ~PresetDialogs() = default;
    // The preset dialog with the groups to choose from; edits values and the included
    // flags of targets. False when the user cancelled.
    virtual bool editPreset(const std::wstring& title, const std::vector<std::wstring>& groups, Values& values,
        EffectPresetTargetList& targets)
        = 0;
    // An OK/Cancel question with Cancel preselected; true for OK.
    virtual bool askOkCancel(const std::wstring& text) = 0;
    virtual void showError(const std::wstring& text) = 0;
};

} // namespace Effect
