// Level meter dialog.
#include "ui/dialogs/LevelMeterDialog.h"

#include "ui/dialogs/DialogItemInteger.h"

namespace Dialog {

LevelMeterDialog::LevelMeterDialog(System::Config::Int& red, System::Config::Int& yellow)
    : DialogTemplate(L"音量レベルメーターの設定")
    , red_(red)
    , yellow_(yellow)
{
}

bool LevelMeterDialog::build(DialogHost host)
{
    items.clear();
    auto* red = addItem(std::make_unique<DialogItemInteger>(L"音量レベル(赤)のしきい値 [dB]", red_, -60, 0));
    auto* yellow = addItem(std::make_unique<DialogItemInteger>(L"音量レベル(黄)のしきい値 [dB]", yellow_, -60, 0));
    if (!create(0, host.owner, host.service))
        return false;
    red_ = red->value;
    yellow_ = yellow->value;
    return true;
}

} // namespace Dialog
