// Image sequence settings dialog.
#include "ui/dialogs/ImageSaveSettingDialog.h"

#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

// Shows a two-way transparency choice and a quality from 1 to 100, and writes both back to the
// caller's variables only after OK.
ImageSaveSettingDialog::ImageSaveSettingDialog(const std::wstring& title_)
    : DialogTemplate(title_)
{
}

bool ImageSaveSettingDialog::build(int& transparent, int& quality, DialogHost host)
{
    items.clear();
    // The value doubles as the list index, so the order of the two strings matters. A nonzero
    // value such as 5 selects 1 and comes back as 1.
    auto* clear = addItem(std::make_unique<DialogItemListBox>(L"PNG透明色", transparent != 0 ? 1 : 0));
    clear->addString(L"なし");
    clear->addString(L"あり");
    auto* jpeg = addItem(std::make_unique<DialogItemInteger>(L"JPEG品質", quality, 1, 100));
    if (!create(0, host.owner, host.service))
        return false;
    transparent = clear->selected;
    quality = jpeg->value;
    return true;
}

} // namespace Dialog
