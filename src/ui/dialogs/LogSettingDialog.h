// The logger's levels and limits; the levels apply from the next line logged.
#pragma once

#include "ui/dialogs/SettingDialog.h"

namespace System {
class Logger;
}

namespace Dialog {

class LogSettingDialog : public SettingDialog {
public:
    explicit LogSettingDialog(System::Logger& logger);
    // True when closed with OK after the values were stored.
    bool build(DialogHost host = {});

private:
    System::Logger& logger_;
};

} // namespace Dialog
