// The thresholds of the preview's level meter: above the red one a level shows red, above
// the yellow one yellow. OK stores both and the caller redraws the meter.
#pragma once

#include "ui/dialogs/SettingDialog.h"

namespace Dialog {

class LevelMeterDialog : public SettingDialog {
public:
    // The movie player's "LevelMeterThresholdRed" and "LevelMeterThresholdYellow".
    LevelMeterDialog(System::Config::Int& red, System::Config::Int& yellow);
    // False when cancelled (nothing changed).
    bool build(DialogHost host = {});

private:
    System::Config::Int& red_;
    System::Config::Int& yellow_;
};

} // namespace Dialog
