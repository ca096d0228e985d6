// The camera grid of the current scene: the step between the ground lines and how far they
// reach. OK changes the scene and makes the values the defaults of new scenes.
#pragma once

#include "foundation/Config.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Edit {
class EditService;
}

namespace Dialog {

class GridCameraDialog : public DialogTemplate {
public:
    // The defaults of new scenes (group "Edit" of the settings service).
    struct Defaults {
        System::Config::Float& gridStep;
        System::Config::Float& gridRange;
    };

    GridCameraDialog(Edit::EditService& edit, Defaults defaults);
    bool build(DialogHost host = {});

private:
    Edit::EditService& edit_;
    Defaults defaults_;
};

} // namespace Dialog
