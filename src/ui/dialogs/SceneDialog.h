// The settings of a scene or of a new project: name, picture size, frame rate, sampling
// rate and background colour. Items are shown only for the values the caller asks for
// (a new project has no name); OK writes the entered values back, Cancel leaves them.
#pragma once

#include "edit/EditServiceUi.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemColor;
class DialogItemImageSize;
class DialogItemInteger;
class DialogItemNumber;

class SceneDialog : public DialogTemplate {
public:
    // The limits the dialog accepts; the same limits guard scenes read from files.
    static constexpr int32_t minimumSize = 32;
    static constexpr int32_t maximumSize = 16384;
    static constexpr double minimumFrameRate = 0.001;
    static constexpr double maximumFrameRate = 1000.0;
    static constexpr int32_t minimumAudioRate = 1;
    static constexpr int32_t maximumAudioRate = 3072000;

    SceneDialog(const std::wstring& title, Edit::SceneSettings& values);

    // Runs the dialog; true and the values written on OK.
    bool build(DialogHost host = {});

    DialogItemText* nameItem = nullptr;
    DialogItemImageSize* sizeItem = nullptr;
    DialogItemNumber* rateItem = nullptr;
    DialogItemInteger* audioRateItem = nullptr;
    DialogItemColor* colorItem = nullptr;

private:
    Edit::SceneSettings& values_;
};

} // namespace Dialog
