// A line of text spanning the dialog, optionally bold, framed or beside a warning icon.
#pragma once

#include "window/dialog/DialogItem.h"

namespace Dialog {

class DialogItemStatic : public DialogItem {
public:
    explicit DialogItemStatic(const std::wstring& text);

    void measure(const DialogMetrics& metrics) override;
    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override { return true; }
    void update() override { }

    std::wstring text;
    int iconSize = 32;
    bool warningIcon = false;
    bool bold = false;
    bool border = false;
};

} // namespace Dialog
