// Arranges one popup menu of the program: every define of one kind in a list whose
// rows the user drags, labels with a folder path and ticks to show. OK writes the
// order, labels and shown flags back into the defines (saved with the main settings).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/MenuDefineBase.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemNameFolderComboBox;

class MenuDefineDialog : public DialogTemplate {
public:
    // One define: copies of its label and shown flag until OK.
    class MenuDefineItem : public DialogItemListViewBase::Item {
    public:
        explicit MenuDefineItem(Menu::MenuDefineBase& define);
        std::wstring getColumnText(int column) override;
        void beginEdit(int column, DialogItem& editor) override;
        void endEdit(int column, DialogItem& editor) override;
        void setChecked(bool checked) override { shown = checked; }
        bool isChecked() override { return shown; }

        std::wstring name;
        std::wstring label;
        bool shown;
        Menu::MenuDefineBase* define;
    };
    using ListItem = DialogItemListView<MenuDefineItem>;
    // The defines of the dialog's kind, in the order their menu shows them.
    using LoadItems = std::function<std::vector<Menu::MenuDefineBase*>()>;

    MenuDefineDialog(const std::wstring& title, LoadItems loadItems);
    ~MenuDefineDialog() override;
    // False when cancelled (nothing written); true after writing every define back.
    bool show(DialogHost host = {});

    // The popup commands, on the present display order; the row is the one last
    // right-clicked (none: nothing happens).
    void moveToTop();
    void moveToBottom();
    void moveSameLabelToTop();
    void moveSameLabelToBottom();
    void gatherLabelGroups();
    void checkAll(bool shown);

    ListItem* list = nullptr; // while shown

private:
    std::vector<MenuDefineItem*> displayOrder() const;

    LoadItems loadItems_;
    std::unique_ptr<DialogItemNameFolderComboBox> editor_;
};

} // namespace Dialog
