// Backup history dialog.
#include "ui/dialogs/BackupDialog.h"

#include "edit/EditService.h"

namespace Dialog {

BackupDialog::BackupDialog(const std::wstring& title, Edit::EditService& edit)
    : SettingDialog(title)
    , edit_(edit)
{
}

bool BackupDialog::show(DialogHost host)
{
    items.clear();
    addSwitch(L"編集レジューム", edit_.editResume, L"無効", L"有効");
    addSwitch(L"自動バックアップ", edit_.autoBackup, L"無効", L"有効");
    addInteger(L"バックアップの間隔(分)", edit_.autoBackupInterval, 1, 1000);
    addInteger(L"バックアップファイルの最大数", edit_.autoBackupFileMax, 1, 100);
    addInteger(L"ファイル履歴の最大数", edit_.historyFileMax, 1, 100);
    if (!run(host))
        return false;
    // Both lists are trimmed now (the backup files dropped are deleted) and the timer
    // runs at the new interval, or stops.
    edit_.applyHistorySettings();
    return true;
}

} // namespace Dialog
