// AVI save settings dialog.
#include "ui/dialogs/AviFileSaveDialog.h"

#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

AviFileSaveDialog::AviFileSaveDialog()
    : DialogTemplate(L"AVIファイル出力")
{
}

bool AviFileSaveDialog::build(const std::vector<std::wstring>& videoEntries, std::wstring& video,
    const std::vector<std::wstring>& audioEntries, std::wstring& audio, DialogHost host)
{
    items.clear();
    auto list = [&](const wchar_t* label, const std::vector<std::wstring>& entries, const std::wstring& current) {
        // The dialog owns the item; the plain pointer is kept so the choice can be read after
        // create returns.
        auto* item = addItem(std::make_unique<DialogItemListBox>(label, 0));
        for (const auto& entry : entries)
            item->addString(entry);
        // Selecting comes after the entries are added, since the current type is looked up among
        // them.
        item->selectString(current);
        return item;
    };
    auto* videoItem = list(L"Video", videoEntries, video);
    auto* audioItem = list(L"Audio", audioEntries, audio);
    if (!create(0, host.owner, host.service))
        return false;
    // An empty selection leaves the caller's type as it was, so a list without a choice cannot
    // blank the setting.
    if (!videoItem->selectedText().empty())
        video = videoItem->selectedText();
    if (!audioItem->selectedText().empty())
        audio = audioItem->selectedText();
    return true;
}

} // namespace Dialog
