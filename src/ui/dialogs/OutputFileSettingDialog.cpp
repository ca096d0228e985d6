// Output-file setting dialog.
#include "ui/dialogs/OutputFileSettingDialog.h"

#include "media/YUVformat.h"
#include "ui/dialogs/DialogItemFile.h"
#include "ui/dialogs/DialogItemListBox.h"
#include "ui/dialogs/DialogItemMargin.h"
#include "ui/dialogs/DialogItemStatic.h"

namespace Dialog {

// Edits the completion sound, the YUV colour space and the YUV range, and stores them only when
// create returns true. The colour space is kept by name in the settings but by position in the
// list, so build converts it in both directions. Browsing for a sound changes just the file field,
// which is read with the others after OK.
OutputFileSettingDialog::OutputFileSettingDialog(
    Settings settings, std::vector<std::wstring> colorSpaces, ChooseFile chooseFile)
    : DialogTemplate(L"ファイル出力の設定")
    , settings_(settings)
    , colorSpaces_(std::move(colorSpaces))
    , chooseFile_(std::move(chooseFile))
{
}

int OutputFileSettingDialog::findColorSpaceIndex(const std::vector<std::wstring>& colorSpaces, const std::wstring& name)
{
    if (name.empty())
        return 0;
    // The added 1 leaves position 0 for the automatic entry: the second name gives 2. A stored
    // name that is no longer in the table also gives 0, and OK then replaces it with an empty
    // string.
    for (size_t i = 0; i < colorSpaces.size(); ++i)
        if (colorSpaces[i] == name)
            return int(i) + 1;
    return 0;
}

std::vector<std::wstring> OutputFileSettingDialog::outputColorSpaces()
{
    std::vector<std::wstring> names;
    for (const auto& table : Media::YUVformat::rgbToYuvTables())
        names.push_back(table.name);
    return names;
}

bool OutputFileSettingDialog::build(DialogHost host)
{
    // Starts from nothing, so that calling build again does not add to the items and buttons of
    // the last run.
    items.clear();
    extraButtons.clear();
    // The browse button runs this record's callback; without text it has no button of
    // its own.
    DialogButton& browse = addButton(L"", {});
    // The button has to exist before this item, which refers to it by id.
    auto* file = addItem(std::make_unique<DialogItemFile>(
        *this, L"ファイル出力完了時のサウンド", settings_.completeSoundFile.get(), L"ファイル", browse.id));
    std::wstring lastChosen = file->text;
    browse.callback = [this, file, lastChosen]() mutable {
        if (!chooseFile_)
            return;
        // From the path last stored, not from what is typed in the field.
        if (auto chosen = chooseFile_(lastChosen)) {
            // Updates the callback's own copy, which is why the lambda is mutable: the next browse
            // starts at this choice even though nothing is stored yet.
            lastChosen = *chosen;
            file->text = *chosen;
            file->update();
        }
    };
    addItem(std::make_unique<DialogItemMargin>(2));
    auto* space = addItem(std::make_unique<DialogItemListBox>(
        L"YUV色空間", findColorSpaceIndex(colorSpaces_, settings_.colorSpace.get())));
    space->addString(L"自動");
    for (const auto& name : colorSpaces_)
        space->addString(name);
    auto* range = addItem(std::make_unique<DialogItemListBox>(L"YUVレンジ", settings_.colorRange));
    range->addString(L"Limited");
    range->addString(L"Full");
    addItem(std::make_unique<DialogItemStatic>(L"ファイル出力時にYUVが利用される場合の設定です"));

    if (!create(0, host.owner, host.service))
        return false;
    settings_.completeSoundFile = file->text;
    // Position 0 is stored as an empty name, which findColorSpaceIndex turns back into 0 the next
    // time.
    settings_.colorSpace = space->selected > 0 ? space->selectedText() : std::wstring();
    // The position is the value: 0 for Limited, 1 for Full.
    settings_.colorRange = range->selected;
    return true;
}

} // namespace Dialog
