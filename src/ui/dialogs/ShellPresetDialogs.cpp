// Preset dialogs.
#include "ui/dialogs/ShellPresetDialogs.h"

#include "foundation/Log.h"
#include "ui/dialogs/EffectPresetDialog.h"

namespace Dialog {

ShellPresetDialogs::ShellPresetDialogs(DialogHost host, std::function<bool(const std::wstring&)> askOkCancel,
    std::function<void(const std::wstring&)> showError)
    : host_(host)
    , askOkCancel_(std::move(askOkCancel))
    , showError_(std::move(showError))
{
}

bool ShellPresetDialogs::editPreset(const std::wstring& title, const std::vector<std::wstring>& groups, Values& values,
    Effect::EffectPresetTargetList& targets)
{
    EffectPresetDialog dialog(title);
    // The group list comes after the targets here, unlike in this method's own parameters. The
    // dialog takes the whole host, not its owner and service separately.
    return dialog.build(values.name, values.group, values.all, targets, groups, host_);
}

// Testing the function first keeps an empty one from being called, which would throw.
bool ShellPresetDialogs::askOkCancel(const std::wstring& text) { return askOkCancel_ && askOkCancel_(text); }

void ShellPresetDialogs::showError(const std::wstring& text)
{
    // The fallback passes the text as an argument to %ls, so a percent sign in it is not read as a
    // format.
    if (showError_)
        showError_(text);
    else
        System::Log::error("Dialog::ShellPresetDialogs::showError", L"%ls", text.c_str());
}

} // namespace Dialog
