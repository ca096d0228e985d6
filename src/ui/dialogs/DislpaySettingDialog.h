// How the program sizes itself on a high-DPI screen; the choice applies from the next start.
#pragma once

#include "ui/dialogs/SettingDialog.h"

namespace Edit {
class EditService;
}

namespace Dialog {

class DislpaySettingDialog : public SettingDialog {
public:
    // highDpiMode: the video output's "HighDpiMode" (0 fixed size, 1 enlarged).
    DislpaySettingDialog(const std::wstring& title, System::Config::Int& highDpiMode, Edit::EditService& edit);
    // False when cancelled (nothing changed).
    bool show(DialogHost host = {});

private:
    System::Config::Int& highDpiMode_;
    Edit::EditService& edit_;
};

} // namespace Dialog
