// Shortcut key dialog.
#include "ui/dialogs/ShortcutKeyDialog.h"
#include "ui/dialogs/ListViewWidth.h"

#include "ui/dialogs/DialogItemKeyCode.h"
#include "window/PopupMenu.h"
#include "window/ShortcutTable.h"

namespace Dialog {

ShortcutKeyDialog::ShortcutItem::ShortcutItem(Window::ShortcutTable& table, size_t index_)
    : index(index_)
    , table_(table)
{
    setCode(table.shortcuts()[index].code);
}

// Changes the code and its displayed text together; writing code alone would leave the cell
// showing the old key. Code 0 stands for no key and gives an empty cell.
void ShortcutKeyDialog::ShortcutItem::setCode(int code_)
{
    code = code_;
    codeText = code ? Window::Shortcut::getCodeName(code) : std::wstring();
}

// Touches only this row. The table receives the default when build applies the rows after OK.
void ShortcutKeyDialog::ShortcutItem::restoreDefault() { setCode(table_.shortcuts()[index].defaultCode); }

std::wstring ShortcutKeyDialog::ShortcutItem::getColumnText(int column)
{
    if (column == 0)
        return table_.shortcuts()[index].name;
    if (column == 1)
        return codeText;
    return {};
}

void ShortcutKeyDialog::ShortcutItem::beginEdit(int column, DialogItem& editor)
{
    // Column 1 holds the key. For another column or another kind of editor the row keeps its code.
    if (auto* keys = dynamic_cast<DialogItemKeyCode*>(&editor); keys && column == 1)
        keys->keyCode = code;
}

void ShortcutKeyDialog::ShortcutItem::endEdit(int column, DialogItem& editor)
{
    if (auto* keys = dynamic_cast<DialogItemKeyCode*>(&editor); keys && column == 1)
        setCode(keys->keyCode);
}

ShortcutKeyDialog::ShortcutKeyDialog(Window::ShortcutTable& table)
    : DialogTemplate(L"ショートカットキーの設定")
    , table_(table)
{
}

ShortcutKeyDialog::~ShortcutKeyDialog() = default;

bool ShortcutKeyDialog::build(DialogHost host)
{
    items.clear();
    // The dialog owns the editor and the column gets a plain pointer, so the editor must live as
    // long as the list uses it.
    editor_ = std::make_unique<DialogItemKeyCode>(0);
    list = addItem(std::make_unique<ListItem>());
    list->height = 600;
    list->addColumn(L"操作", 400);
    list->addColumn(L"ショートカットキー", 200, editor_.get());
    ListViewWidth::fitColumns(*list);
    for (size_t i = 0; i < table_.shortcuts().size(); ++i)
        list->addRow(std::make_unique<ShortcutItem>(table_, i));
    list->contextMenu = std::make_unique<Window::PopupMenu>();
    // The callbacks capture this copy of the pointer, so they do not depend on the member, which
    // is cleared at the end.
    ListItem* rows = list;
    list->contextMenu->insertItem(L"ショートカットキーを標準に戻す", [rows] {
        if (auto* row = static_cast<ShortcutItem*>(rows->contextItem))
            row->restoreDefault();
        rows->update();
    });
    list->contextMenu->insertSeparator();
    list->contextMenu->insertItem(L"全てのショートカットキーを標準に戻す", [rows] {
        for (auto* row : rows->rows)
            static_cast<ShortcutItem*>(row)->restoreDefault();
        rows->update();
    });
    // Up to here edits live in the rows alone, so a cancelled dialog leaves the table as it was.
    bool accepted = create(600, host.owner, host.service);
    if (accepted) {
        // Rows carry their command, so the order they are shown in does not matter.
        for (auto* item : list->rows) {
            auto* row = static_cast<ShortcutItem*>(item);
            // Compares with the table so that only changed keys are set; the save below runs on OK
            // even when none differ.
            if (row->code != table_.shortcuts()[row->index].code)
                table_.setCode(row->index, row->code);
        }
        table_.save();
    }
    list = nullptr;
    return accepted;
}

} // namespace Dialog
