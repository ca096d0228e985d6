// Log setting dialog.
#include "ui/dialogs/LogSettingDialog.h"

#include "foundation/Logger.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

LogSettingDialog::LogSettingDialog(System::Logger& logger)
    : DialogTemplate(L"ログの設定")
    , logger_(logger)
{
}

bool LogSettingDialog::build(DialogHost host)
{
    items.clear();
    auto level = [&](const wchar_t* label, int value) {
        auto* item = addItem(std::make_unique<DialogItemListBox>(label, value));
        for (const wchar_t* name : { L"NONE", L"VERBOSE", L"INFO", L"WARN", L"ERROR" })
            item->addString(name);
        return item;
    };
    auto* view = level(L"ログウィンドウの表示対象レベル", logger_.viewLogLevel);
    auto* file = level(L"ログファイルの記録対象レベル", logger_.fileLogLevel);
    auto* debugger = level(L"OutputDebugStringの出力対象レベル", logger_.debuggerLogLevel);
    auto* lines
        = addItem(std::make_unique<DialogItemInteger>(L"ログウィンドウの最大行数", logger_.maxViewLine, 1, 10000));
    auto* files
        = addItem(std::make_unique<DialogItemInteger>(L"ログファイルの最大ファイル数", logger_.maxFileNum, 1, 100));
    if (!create(0, host.owner, host.service))
        return false;
    logger_.viewLogLevel = view->selected;
    logger_.fileLogLevel = file->selected;
    logger_.debuggerLogLevel = debugger->selected;
    logger_.maxViewLine = lines->value;
    logger_.maxFileNum = files->value;
    return true;
}

} // namespace Dialog
