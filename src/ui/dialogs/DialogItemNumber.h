// One decimal number within limits, read in the C locale.
#pragma once

#include "ui/dialogs/DialogItemRange.h"

namespace Dialog {

class DialogItemNumber : public DialogItemRange<double> {
public:
    using DialogItemRange::DialogItemRange;

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;
};

} // namespace Dialog
