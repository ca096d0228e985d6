// General setting dialog.
#include "ui/dialogs/GeneralSettingDialog.h"

#include "edit/EditService.h"
#include "ui/dialogs/DialogItemMoveFrameText.h"
#include "ui/dialogs/DialogItemStatic.h"

namespace Dialog {

// Edits live settings that it holds by reference, so the edit service and the Enter setting must
// outlive the dialog. Each build makes the rows afresh from the current values, and run shows
// them.
GeneralSettingDialog::GeneralSettingDialog(Edit::EditService& edit, System::Config::Int& enableEnterSubmit)
    : SettingDialog(L"共通操作の設定")
    , edit_(edit)
    , enableEnterSubmit_(enableEnterSubmit)
{
}

bool GeneralSettingDialog::build(DialogHost host)
{
    // Drops the rows of an earlier build, which would otherwise appear twice.
    items.clear();
    addChoice(L"フレーム移動時の範囲選択", edit_.moveFrameSelectRangeMode,
        { L"しない", L"Shiftキーを押しながらフレーム移動した時" });
    addChoice(L"ダイアログをEnterキーで決定", enableEnterSubmit_, { L"決定ボタンが無い時のみ", L"する" });
    addChoice(
        L"Alt+左クリックドラックで右クリックドラック操作", edit_.altLeftClickToRightClick, { L"しない", L"する" });
    addInteger(L"メディア移動量(ショートカットキー)", edit_.mediaMoveDelta, 1, 1000);
    addInteger(L"メディア拡大量(ショートカットキー)", edit_.mediaZoomDelta, 1, 1000);
    addInteger(L"メディア回転量(ショートカットキー)", edit_.mediaRotateDelta, 1, 1000);
    System::Config::String* jumps[]
        = { &edit_.customMoveFrameA, &edit_.customMoveFrameB, &edit_.customMoveFrameC, &edit_.customMoveFrameD };
    const wchar_t* jumpLabels[]
        = { L"カスタムフレーム移動A", L"カスタムフレーム移動B", L"カスタムフレーム移動C", L"カスタムフレーム移動D" };
    // Both arrays are matched by index and the bound is fixed, so a further jump needs an entry in
    // each and a larger bound.
    for (int i = 0; i < 4; ++i) {
        auto* jump = addItem(std::make_unique<DialogItemMoveFrameText>(jumpLabels[i], jumps[i]->get()));
        // The setting pointer is copied for each row, as i has moved on when the callback runs.
        // The text is stored as typed, without parsing here.
        onAccept([jump, setting = jumps[i]] { *setting = jump->text; });
    }
    addItem(std::make_unique<DialogItemStatic>(L"移動量は秒数もしくはフレーム数(\"5f\")で指定出来ます"));
    return run(host);
}

} // namespace Dialog
