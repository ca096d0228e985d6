// Scene dialog.
#include "ui/dialogs/SceneDialog.h"

#include "edit/EditService.h"
#include "ui/dialogs/DialogItemColor.h"
#include "ui/dialogs/DialogItemImageSize.h"
#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemNumber.h"

namespace Dialog {

// Shows a scene's values in bounded items and copies them back once the dialog is accepted. The
// frame rate is edited as one number but held as a rate and a scale, so it is converted on the way
// in and again on the way out. The item pointers belong to items and are renewed by each build.
SceneDialog::SceneDialog(const std::wstring& title_, Edit::SceneSettings& values)
    : DialogTemplate(title_)
    , values_(values)
{
}

bool SceneDialog::build(DialogHost host)
{
    items.clear();
    // A build without a name must leave this null, since the write-back below uses it to decide
    // whether there is a name to store.
    nameItem = nullptr;
    if (values_.hasName)
        nameItem = addText(values_.name, true);
    sizeItem = addItem(
        std::make_unique<DialogItemImageSize>(L"解像度", values_.width, values_.height, minimumSize, maximumSize));
    rateItem = addItem(std::make_unique<DialogItemNumber>(L"フレームレート",
        Edit::EditService::getFrameRateValue(values_.videoRate, values_.videoScale), minimumFrameRate,
        maximumFrameRate));
    audioRateItem = addItem(std::make_unique<DialogItemInteger>(
        L"サンプリングレート", values_.audioRate, minimumAudioRate, maximumAudioRate));
    colorItem = addItem(std::make_unique<DialogItemColor>(L"背景色", values_.background));
    if (!create(0, host.owner, host.service))
        return false;

    if (nameItem)
        values_.name = nameItem->text;
    values_.width = sizeItem->width;
    values_.height = sizeItem->height;
    // Rate and scale come from one conversion and only mean something together, so both are
    // replaced.
    const auto [rate, scale] = Edit::EditService::setFrameRateValue(rateItem->value);
    values_.videoRate = rate;
    values_.videoScale = scale;
    values_.audioRate = audioRateItem->value;
    values_.background = colorItem->color;
    return true;
}

} // namespace Dialog
