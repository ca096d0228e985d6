// Log setting dialog.
#include "ui/dialogs/LogSettingDialog.h"

#include "foundation/Logger.h"

namespace Dialog {

// Offers the logger's three levels as choices and its two limits as bounded integers, leaving it
// to the base class to show them and store all five together on OK.
LogSettingDialog::LogSettingDialog(System::Logger& logger)
    : SettingDialog(L"ログの設定")
    , logger_(logger)
{
}

bool LogSettingDialog::build(DialogHost host)
{
    items.clear();
    // The position in this list is the number stored, NONE being 0 and ERROR 4, so the order must
    // stay as it is.
    auto level = [&](const wchar_t* label, System::Config::Int& value) {
        addChoice(label, value, { L"NONE", L"VERBOSE", L"INFO", L"WARN", L"ERROR" });
    };
    level(L"ログウィンドウの表示対象レベル", logger_.viewLogLevel);
    level(L"ログファイルの記録対象レベル", logger_.fileLogLevel);
    level(L"OutputDebugStringの出力対象レベル", logger_.debuggerLogLevel);
    addInteger(L"ログウィンドウの最大行数", logger_.maxViewLine, 1, 10000);
    addInteger(L"ログファイルの最大ファイル数", logger_.maxFileNum, 1, 100);
    return run(host);
}

} // namespace Dialog
