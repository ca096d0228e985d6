// The preset dialog and the boxes that creating a preset shows.
#pragma once

#include <functional>
#include <string>

#include "effect/preset/PresetDialogs.h"
#include "ui/dialogs/DialogHost.h"

namespace Dialog {

class ShellPresetDialogs : public Effect::PresetDialogs {
public:
    // askOkCancel / showError: the program's message boxes (OK/Cancel with Cancel the
    // default; error). Empty: answered Cancel, errors only logged.
    ShellPresetDialogs(DialogHost host, std::function<bool(const std::wstring&)> askOkCancel,
        std::function<void(const std::wstring&)> showError);

    bool editPreset(const std::wstring& title, const std::vector<std::wstring>& groups, Values& values,
        Effect::EffectPresetTargetList& targets) override;
    bool askOkCancel(const std::wstring& text) override;
    void showError(const std::wstring& text) override;

private:
    DialogHost host_;
    std::function<bool(const std::wstring&)> askOkCancel_;
    std::function<void(const std::wstring&)> showError_;
};

} // namespace Dialog
