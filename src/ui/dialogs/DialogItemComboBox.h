// An editable drop-down: a text typed or picked from a list, the list optionally
// refilled each time the item is updated.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/dialog/DialogItem.h"

class QComboBox;

namespace Dialog {

class DialogItemComboBox : public DialogItem {
public:
    explicit DialogItemComboBox(const std::wstring& text = {});

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;
    void update() override;

    std::wstring text;
    bool required = false;
    std::vector<std::wstring> entries;
    // Refills entries; run by update.
    std::function<void(DialogItemComboBox&)> listProvider;

protected:
    // Reads the control's text into text; an empty text fails only when required.
    bool submitText();

private:
    QComboBox* box_ = nullptr;
};

} // namespace Dialog
