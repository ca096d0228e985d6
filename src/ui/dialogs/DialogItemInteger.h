// One whole number within limits; a minus sign can be typed only when a limit is
// negative.
#pragma once

#include <optional>

#include "ui/dialogs/DialogItemRange.h"

namespace Dialog {

class DialogItemInteger : public DialogItemRange<int> {
public:
    using DialogItemRange::DialogItemRange;

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;
    void update() override;

    // The checked value of a text, or why it is refused ("値が不正です" and the range).
    static std::optional<InputError> check(const std::wstring& text, int minimum, int maximum, int& out);
    // Whether the field lets a minus sign be typed.
    bool acceptsMinus() const { return minimum < 0 || maximum < 0; }
};

} // namespace Dialog
