// Camera grid dialog.
#include "ui/dialogs/GridCameraDialog.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "ui/dialogs/DialogItemNumber.h"

namespace Dialog {

// Edits the current scene's camera grid and copies the accepted values to the defaults. Nothing is
// written until create reports OK.
GridCameraDialog::GridCameraDialog(Edit::EditService& edit, Defaults defaults)
    : DialogTemplate(L"グリッド(カメラ制御)の設定")
    , edit_(edit)
    , defaults_(defaults)
{
}

bool GridCameraDialog::build(DialogHost host)
{
    items.clear();
    // A current scene must exist, since the pointer is dereferenced unchecked.
    Edit::Scene& scene = *edit_.currentScene();
    auto* step = addItem(std::make_unique<DialogItemNumber>(L"表示間隔", scene.gridStep, 1, 10000));
    auto* range = addItem(std::make_unique<DialogItemNumber>(L"表示範囲", scene.gridRange, 10, 100000));
    if (!create(0, host.owner, host.service))
        return false;

    // Opened only after OK and alive until return, so it spans the writes below.
    Edit::UpdateSection section(edit_);
    section.updateTimeSetting = true;
    section.notifyObject = true;
    scene.gridStep = static_cast<float>(step->value);
    scene.gridRange = static_cast<float>(range->value);
    // Taken from the scene, so both hold the same value after the conversion to float.
    defaults_.gridStep = scene.gridStep;
    defaults_.gridRange = scene.gridRange;
    return true;
}

} // namespace Dialog
