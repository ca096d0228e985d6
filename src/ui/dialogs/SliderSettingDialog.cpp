// Slider setting dialog.
#include "ui/dialogs/SliderSettingDialog.h"

#include <algorithm>

#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

SliderSettingDialog::SliderSettingDialog(int mode, int ratio)
    : DialogTemplate(L"スライダーの移動量の設定")
{
    // A setting out of range (an edited settings file) shows as the nearest valid one.
    basis = addItem(std::make_unique<DialogItemListBox>(L"スライダーの移動量の基準", std::clamp(mode, 0, 2)));
    for (const wchar_t* choice : { L"固定の移動量", L"数値の範囲とスクリーンの幅", L"数値の範囲とスライダーの幅" })
        basis->addString(choice);
    sensitivity = addItem(
        std::make_unique<DialogItemInteger>(L"スライダーの移動量の感度", std::clamp(ratio, 1, 1000), 1, 1000));
}

bool SliderSettingDialog::ask(int& mode, int& ratio, DialogHost host)
{
    if (!create(0, host.owner, host.service))
        return false;
    mode = basis->selected;
    ratio = sensitivity->value;
    return true;
}

} // namespace Dialog
