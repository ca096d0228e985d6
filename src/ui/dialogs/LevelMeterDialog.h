// The thresholds of the preview's level meter: above the red one a level shows red, above
// the yellow one yellow. OK stores both and the caller redraws the meter.
#pragma once

#include "foundation/Config.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class LevelMeterDialog : public DialogTemplate {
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
