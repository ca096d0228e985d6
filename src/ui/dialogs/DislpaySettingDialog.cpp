// Display setting dialog.
#include "ui/dialogs/DislpaySettingDialog.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "ui/dialogs/DialogItemStatic.h"

namespace Dialog {

// Offers the high-DPI choice as a switch bound to the setting it was given. An accepted dialog
// sets the current scene's frame again; a cancelled one returns before that.
DislpaySettingDialog::DislpaySettingDialog(
    const std::wstring& title, System::Config::Int& highDpiMode, Edit::EditService& edit)
    : SettingDialog(title)
    , highDpiMode_(highDpiMode)
    , edit_(edit)
{
}

bool DislpaySettingDialog::show(DialogHost host)
{
    // Without this a second show would add the same items again.
    items.clear();
    addSwitch(L"高DPI表示", highDpiMode_, L"固定サイズ表示", L"拡大サイズ表示");
    addItem(std::make_unique<DialogItemStatic>(L"アプリケーションの再起動後に反映されます"));
    if (!run(host))
        return false;
    // The panes redraw at the same frame.
    if (auto scene = edit_.currentScene())
        edit_.setCurrentFrame(scene->cursorFrame);
    return true;
}

} // namespace Dialog
