// Captures one key with its modifiers as a stored key code (virtual key + 0x4000 Ctrl,
// 0x2000 Shift, 0x1000 Alt; 0 for a key without a name) and shows its name.
#pragma once

#include "window/dialog/DialogItem.h"

class QLineEdit;

namespace Dialog {

class DialogItemKeyCode : public DialogItem {
public:
    explicit DialogItemKeyCode(int code = 0) { keyCode = code; }

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override { return true; }
    void update() override;

    // The code a press of virtualKey with the modifiers held gives; -1 for a lone
    // modifier key, which changes nothing.
    static int composeKeyCode(int virtualKey, bool ctrl, bool shift, bool alt);

    int keyCode = 0;

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace Dialog
