// A file path typed or chosen with a browse button at its right; the button runs the
// callback of the dialog's extra-button record it names.
#pragma once

#include "window/dialog/DialogItemText.h"

namespace Dialog {

class DialogTemplate;

class DialogItemFile : public DialogItemText {
public:
    DialogItemFile(DialogTemplate& dialog, const std::wstring& label, const std::wstring& text,
        const std::wstring& buttonText, int buttonId);

    void measure(const DialogMetrics& metrics) override;
    void create(QWidget& dialog, int x, int y, int width, int height) override;

    std::wstring buttonText;
    int buttonWidth = 64;
    int buttonId;

private:
    DialogTemplate& dialog_;
};

} // namespace Dialog
