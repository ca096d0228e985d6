// Module trust questions.
#include "ui/dialogs/ShellModuleDialogs.h"

#include "foundation/Log.h"
#include "ui/dialogs/ConfirmTrustModule.h"

namespace Dialog {

ShellModuleDialogs::ShellModuleDialogs(DialogHost host, std::function<void(const std::string&)> showError)
    : host_(host)
    , showError_(std::move(showError))
{
}

// Called for use without installing: the false passed to buildSingle is the only argument, besides
// the title, that differs from confirmInstall.
bool ShellModuleDialogs::confirmUse(const std::wstring& moduleKey)
{
    ConfirmTrustModule dialog(L"スクリプト・プラグインの追加");
    return dialog.buildSingle(moduleKey, false, host_.owner, host_.service);
}

bool ShellModuleDialogs::confirmInstall(const std::wstring& moduleKey)
{
    ConfirmTrustModule dialog(L"プラグイン・スクリプトのインストール");
    return dialog.buildSingle(moduleKey, true, host_.owner, host_.service);
}

// Hands the whole entry list to one dialog through build, so a package gets a single yes or no.
bool ShellModuleDialogs::confirmPackage(const std::vector<std::wstring>& entries)
{
    ConfirmTrustModule dialog(L"プラグイン・スクリプトのインストール");
    return dialog.build(entries, host_.owner, host_.service);
}

void ShellModuleDialogs::showError(const std::string& text)
{
    // Calling an empty std::function throws std::bad_function_call, so without an error box the
    // text goes to the log.
    if (showError_)
        showError_(text);
    else
        System::Log::error("Dialog::ShellModuleDialogs::showError", "%s", text.c_str());
}

} // namespace Dialog
