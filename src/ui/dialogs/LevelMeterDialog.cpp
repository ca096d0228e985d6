// Level meter dialog.
#include "ui/dialogs/LevelMeterDialog.h"

namespace Dialog {

// Edits the two thresholds as integers from -60 to 0 dB through the settings base class; the rows
// do not check one against the other.
LevelMeterDialog::LevelMeterDialog(System::Config::Int& red, System::Config::Int& yellow)
    : SettingDialog(L"音量レベルメーターの設定")
    , red_(red)
    , yellow_(yellow)
{
}

bool LevelMeterDialog::build(DialogHost host)
{
    items.clear();
    addInteger(L"音量レベル(赤)のしきい値 [dB]", red_, -60, 0);
    addInteger(L"音量レベル(黄)のしきい値 [dB]", yellow_, -60, 0);
    return run(host);
}

} // namespace Dialog
