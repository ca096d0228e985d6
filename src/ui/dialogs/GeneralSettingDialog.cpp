// General setting dialog.
#include "ui/dialogs/GeneralSettingDialog.h"

#include "edit/EditService.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"
#include "ui/dialogs/DialogItemMoveFrameText.h"
#include "ui/dialogs/DialogItemStatic.h"

namespace Dialog {

GeneralSettingDialog::GeneralSettingDialog(Edit::EditService& edit, System::Config::Int& enableEnterSubmit)
    : DialogTemplate(L"共通操作の設定")
    , edit_(edit)
    , enableEnterSubmit_(enableEnterSubmit)
{
}

bool GeneralSettingDialog::build(DialogHost host)
{
    items.clear();
    auto list = [&](const wchar_t* label, int value, std::initializer_list<const wchar_t*> choices) {
        auto* item = addItem(std::make_unique<DialogItemListBox>(label, value));
        for (const wchar_t* choice : choices)
            item->addString(choice);
        return item;
    };
    auto* selectRange = list(L"フレーム移動時の範囲選択", edit_.moveFrameSelectRangeMode,
        { L"しない", L"Shiftキーを押しながらフレーム移動した時" });
    auto* enterSubmit
        = list(L"ダイアログをEnterキーで決定", enableEnterSubmit_, { L"決定ボタンが無い時のみ", L"する" });
    auto* altDrag = list(
        L"Alt+左クリックドラックで右クリックドラック操作", edit_.altLeftClickToRightClick, { L"しない", L"する" });
    auto integer = [&](const wchar_t* label, int value) {
        return addItem(std::make_unique<DialogItemInteger>(label, value, 1, 1000));
    };
    auto* move = integer(L"メディア移動量(ショートカットキー)", edit_.mediaMoveDelta);
    auto* zoom = integer(L"メディア拡大量(ショートカットキー)", edit_.mediaZoomDelta);
    auto* rotate = integer(L"メディア回転量(ショートカットキー)", edit_.mediaRotateDelta);
    System::Config::String* jumps[]
        = { &edit_.customMoveFrameA, &edit_.customMoveFrameB, &edit_.customMoveFrameC, &edit_.customMoveFrameD };
    const wchar_t* jumpLabels[]
        = { L"カスタムフレーム移動A", L"カスタムフレーム移動B", L"カスタムフレーム移動C", L"カスタムフレーム移動D" };
    DialogItemMoveFrameText* jumpItems[4];
    for (int i = 0; i < 4; ++i)
        jumpItems[i] = addItem(std::make_unique<DialogItemMoveFrameText>(jumpLabels[i], jumps[i]->get()));
    addItem(std::make_unique<DialogItemStatic>(L"移動量は秒数もしくはフレーム数(\"5f\")で指定出来ます"));

    if (!create(0, host.owner, host.service))
        return false;
    edit_.moveFrameSelectRangeMode = selectRange->selected;
    enableEnterSubmit_ = enterSubmit->selected;
    edit_.altLeftClickToRightClick = altDrag->selected;
    for (int i = 0; i < 4; ++i)
        *jumps[i] = jumpItems[i]->text;
    edit_.mediaMoveDelta = move->value;
    edit_.mediaZoomDelta = zoom->value;
    edit_.mediaRotateDelta = rotate->value;
    return true;
}

} // namespace Dialog
