// Backup history dialog.
#include "ui/dialogs/BackupDialog.h"

#include "edit/EditService.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

BackupDialog::BackupDialog(const std::wstring& title, Edit::EditService& edit)
    : DialogTemplate(title)
    , edit_(edit)
{
}

bool BackupDialog::show(DialogHost host)
{
    items.clear();
    auto onOff = [this](const wchar_t* label, int value) {
        auto* box = addItem(std::make_unique<DialogItemListBox>(label, value != 0 ? 1 : 0));
        box->addString(L"無効");
        box->addString(L"有効");
        return box;
    };
    auto* resume = onOff(L"編集レジューム", edit_.editResume);
    auto* backup = onOff(L"自動バックアップ", edit_.autoBackup);
    auto* interval
        = addItem(std::make_unique<DialogItemInteger>(L"バックアップの間隔(分)", edit_.autoBackupInterval, 1, 1000));
    auto* backupMax = addItem(
        std::make_unique<DialogItemInteger>(L"バックアップファイルの最大数", edit_.autoBackupFileMax, 1, 100));
    auto* historyMax
        = addItem(std::make_unique<DialogItemInteger>(L"ファイル履歴の最大数", edit_.historyFileMax, 1, 100));
    if (!create(0, host.owner, host.service))
        return false;
    edit_.editResume = resume->selected;
    edit_.autoBackup = backup->selected;
    edit_.autoBackupInterval = interval->value;
    edit_.autoBackupFileMax = backupMax->value;
    edit_.historyFileMax = historyMax->value;
    // Both lists are trimmed now (the backup files dropped are deleted) and the timer
    // runs at the new interval, or stops.
    edit_.applyHistorySettings();
    return true;
}

} // namespace Dialog
