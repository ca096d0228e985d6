// Every registered shortcut command with its key: type a new key into a cell or restore
// defaults from the context menu. OK stores the changed keys, updates the menus' key
// texts and saves the table to keyboard.ini.
#pragma once

#include <string>

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace Window {
class ShortcutTable;
}

namespace Dialog {

class DialogItemKeyCode;

class ShortcutKeyDialog : public DialogTemplate {
public:
    // One command: its place in the table and the key being edited.
    class ShortcutItem : public DialogItemListViewBase::Item {
    public:
        ShortcutItem(Window::ShortcutTable& table, size_t index);
        std::wstring getColumnText(int column) override;
        void beginEdit(int column, DialogItem& editor) override;
        void endEdit(int column, DialogItem& editor) override;
        void setCode(int code);
        void restoreDefault();

        size_t index;
        int code;
        std::wstring codeText;

    private:
        Window::ShortcutTable& table_;
    };
    using ListItem = DialogItemListView<ShortcutItem>;

    explicit ShortcutKeyDialog(Window::ShortcutTable& table);
    ~ShortcutKeyDialog() override;
    // True when closed with OK after the changes were applied and saved.
    bool build(DialogHost host = {});

    ListItem* list = nullptr; // while built

private:
    Window::ShortcutTable& table_;
    std::unique_ptr<DialogItemKeyCode> editor_;
};

} // namespace Dialog
