// A drop-down list of fixed choices; the value is the chosen position.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/dialog/DialogItem.h"

class QComboBox;

namespace Dialog {

class DialogItemListBox : public DialogItem {
public:
    DialogItemListBox(const std::wstring& label, int selected);

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;

    void addString(const std::wstring& text) { choices.push_back(text); }
    // Selects the first choice equal to text; no match keeps the selection.
    void selectString(const std::wstring& text);
    // The chosen text; empty for no valid selection.
    std::wstring selectedText() const;

    int selected;
    std::vector<std::wstring> choices;
    // The user picked another entry (the new position).
    std::function<void(int)> onSelectionChanged;

private:
    QComboBox* box_ = nullptr;
};

} // namespace Dialog
