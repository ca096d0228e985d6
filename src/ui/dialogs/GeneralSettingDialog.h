// The editing behaviour: range selection while moving the cursor, Enter in dialogs,
// Alt-drag, the media nudge amounts and the four custom cursor jumps. OK writes them
// straight into the live settings.
#pragma once

#include "ui/dialogs/SettingDialog.h"

namespace Edit {
class EditService;
}

namespace Dialog {

class GeneralSettingDialog : public SettingDialog {
public:
    // enableEnterSubmit: the settings service's "EnableEnterSubmit".
    GeneralSettingDialog(Edit::EditService& edit, System::Config::Int& enableEnterSubmit);
    // True when closed with OK after storing.
    bool build(DialogHost host = {});

private:
    Edit::EditService& edit_;
    System::Config::Int& enableEnterSubmit_;
};

} // namespace Dialog
