// Grid dialog.
#include "ui/dialogs/GridDialog.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/NumberText.h"

namespace Dialog {

// Edits the current scene's XY grid, with the free axes shown as comma-separated text. build
// formats the scene's lists into text rows, and after OK parses them back, stores them in the
// scene and formats them again for the defaults. Cancel returns before anything is written.
GridDialog::GridDialog(Edit::EditService& edit, Defaults defaults)
    : DialogTemplate(L"グリッド(XY軸)の設定")
    , edit_(edit)
    , defaults_(defaults)
{
}

// Cuts the text at each comma and keeps the numbers read before the first bad part: "10,x,30"
// gives just 10. An empty text gives an empty list.
std::vector<int32_t> GridDialog::parseIntList(const std::wstring& text)
{
    std::vector<int32_t> list;
    if (text.empty())
        return list;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(L',', start);
        // For the last part the length is npos, which makes substr run to the end of the text.
        auto value = NumberText::parseInt(text.substr(start, comma == std::wstring::npos ? comma : comma - start));
        if (!value)
            break;
        list.push_back(*value);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return list;
}

std::wstring GridDialog::formatIntList(const std::vector<int32_t>& list)
{
    std::wstring text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i)
            text += L',';
        text += std::to_wstring(list[i]);
    }
    return text;
}

bool GridDialog::build(DialogHost host)
{
    items.clear();
    // A current scene must exist, since the pointer is dereferenced unchecked.
    Edit::Scene& scene = *edit_.currentScene();
    auto* width = addItem(std::make_unique<DialogItemInteger>(L"横幅", scene.gridWidth, 8, 10000));
    auto* height = addItem(std::make_unique<DialogItemInteger>(L"縦幅", scene.gridHeight, 8, 10000));
    auto* axisX = addText(formatIntList(scene.gridX), false);
    axisX->label = L"任意X軸";
    auto* axisY = addText(formatIntList(scene.gridY), false);
    axisY->label = L"任意Y軸";
    if (!create(0, host.owner, host.service))
        return false;

    // Lives until return, so the scene and the defaults both change within it.
    Edit::UpdateSection section(edit_);
    section.updateTimeSetting = true;
    section.notifyObject = true;
    scene.gridX = parseIntList(axisX->text);
    scene.gridY = parseIntList(axisY->text);
    scene.gridWidth = width->value;
    scene.gridHeight = height->value;
    // Formatted from the parsed list, not copied from the field, so the defaults leave out
    // whatever parsing dropped.
    defaults_.gridX = formatIntList(scene.gridX);
    defaults_.gridY = formatIntList(scene.gridY);
    defaults_.gridWidth = width->value;
    defaults_.gridHeight = height->value;
    return true;
}

} // namespace Dialog
