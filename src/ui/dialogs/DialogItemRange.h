// The base of a number typed in a line edit between limits: the value the item starts
// from and, once submitted, the one it gives back.
#pragma once

#include <string>

#include "window/dialog/DialogItem.h"

class QLineEdit;

namespace Dialog {

template <typename T> class DialogItemRange : public DialogItem {
public:
    DialogItemRange(const std::wstring& label_, T value_, T minimum_, T maximum_)
        : value(value_)
        , minimum(minimum_)
        , maximum(maximum_)
    {
        label = label_;
    }

    T value;
    T minimum;
    T maximum;

protected:
    QLineEdit* edit_ = nullptr; // while the dialog runs
};

} // namespace Dialog
