// One decimal number within limits, read in the C locale.
#pragma once

#include "window/dialog/DialogItem.h"

class QLineEdit;

namespace Dialog {

class DialogItemNumber : public DialogItem {
public:
    DialogItemNumber(const std::wstring& label, double value, double minimum, double maximum);

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;

    QLineEdit* edit() const { return edit_; }

    double value;
    double minimum;
    double maximum;

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace Dialog
