// How far a slider moves for the pointer's travel: the basis of the amount and its
// sensitivity, the two slider options of the object setting pane.
#pragma once

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemInteger;
class DialogItemListBox;

class SliderSettingDialog : public DialogTemplate {
public:
    // mode: 0 a fixed amount, 1 the value range over the screen's width, 2 the value range
    // over the slider's width; ratio: 1 to 1000.
    SliderSettingDialog(int mode, int ratio);
    // True on OK, with the values given back through mode and ratio; Cancel leaves both.
    bool ask(int& mode, int& ratio, DialogHost host = {});

    DialogItemListBox* basis;
    DialogItemInteger* sensitivity;
};

} // namespace Dialog
