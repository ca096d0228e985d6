// Empty space between items.
#pragma once

#include "window/dialog/DialogItem.h"

namespace Dialog {

// Takes up height in the dialog's layout without creating a widget, and lets every submission
// pass.
class DialogItemMargin : public DialogItem {
public:
    explicit DialogItemMargin(int pixels) { height = pixels; }
    void create(QWidget&, int, int, int, int) override { }
    bool submit() override { return true; }
    void update() override { }
};

} // namespace Dialog
