// The resume and automatic backup switches and the lengths of the recent-project and
// backup lists. OK stores them, trims both lists at once (deleting the backup files
// dropped) and restarts the backup timer.
#pragma once

#include "ui/dialogs/SettingDialog.h"

namespace Edit {
class EditService;
}

namespace Dialog {

class BackupDialog : public SettingDialog {
public:
    BackupDialog(const std::wstring& title, Edit::EditService& edit);
    // False when cancelled (nothing changed).
    bool show(DialogHost host = {});

private:
    Edit::EditService& edit_;
};

} // namespace Dialog
