// A picture size: two boxes side by side, width and height, each within the same limits.
#pragma once

#include <cstdint>

#include "window/dialog/DialogItem.h"

class QLineEdit;

namespace Dialog {

class DialogItemImageSize : public DialogItem {
public:
    DialogItemImageSize(const std::wstring& label, int32_t width, int32_t height, int32_t minimum, int32_t maximum);

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;
    void update() override;

    int32_t width;
    int32_t height;
    int32_t minimum;
    int32_t maximum;

private:
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
};

} // namespace Dialog
