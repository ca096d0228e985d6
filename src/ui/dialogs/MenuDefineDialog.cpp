// Menu definition dialog.
#include "ui/dialogs/MenuDefineDialog.h"
#include "ui/dialogs/ListViewWidth.h"

#include <algorithm>

#include "ui/dialogs/DialogItemNameFolderComboBox.h"
#include "window/PopupMenu.h"

namespace Dialog {

// Lets the user rearrange, label and hide menu defines on row copies, and touches the defines
// themselves only after OK. show fills the list from loadItems_, attaches the label editor and the
// popup menu, and then runs the dialog. While it runs, the popup commands move or tick rows
// through the shared list pointer, which they use unchecked, so they may be called only during
// show. Afterwards the final row order becomes the numbering of the defines.
MenuDefineDialog::MenuDefineItem::MenuDefineItem(Menu::MenuDefineBase& define_)
    : name(define_.getDisplayName())
    , label(define_.label.get())
    , shown(define_.hide == 0)
    , define(&define_)
{
}

std::wstring MenuDefineDialog::MenuDefineItem::getColumnText(int column)
{
    if (column == 0)
        return name;
    if (column == 1)
        return label;
    return {};
}

void MenuDefineDialog::MenuDefineItem::beginEdit(int column, DialogItem& editor)
{
    // Label edits pass through the combo box's text; another column or another kind of editor
    // leaves the row alone.
    if (auto* combo = dynamic_cast<DialogItemComboBox*>(&editor); combo && column == 1)
        combo->text = label;
}

void MenuDefineDialog::MenuDefineItem::endEdit(int column, DialogItem& editor)
{
    if (auto* combo = dynamic_cast<DialogItemComboBox*>(&editor); combo && column == 1)
        label = combo->text;
}

MenuDefineDialog::MenuDefineDialog(const std::wstring& title_, LoadItems loadItems)
    : DialogTemplate(title_)
    , loadItems_(std::move(loadItems))
{
}

// Defined here because the header only declares the combo box class, and unique_ptr needs the
// complete type to delete it.
MenuDefineDialog::~MenuDefineDialog() = default;

std::vector<MenuDefineDialog::MenuDefineItem*> MenuDefineDialog::displayOrder() const
{
    // Walks the display lines until getItem gives null. The result is a snapshot, so callers can
    // move rows in the list while looping over it.
    std::vector<MenuDefineItem*> order;
    for (int line = 0;; ++line) {
        auto* row = static_cast<MenuDefineItem*>(list->getItem(line));
        if (!row)
            break;
        order.push_back(row);
    }
    return order;
}

void MenuDefineDialog::moveToTop()
{
    if (list->contextItem)
        list->moveItem(list->getItemLine(list->contextItem), 0);
}

void MenuDefineDialog::moveToBottom()
{
    if (list->contextItem)
        list->moveItem(list->getItemLine(list->contextItem), int(list->rows.size()) - 1);
}

void MenuDefineDialog::moveSameLabelToTop()
{
    auto* clicked = static_cast<MenuDefineItem*>(list->contextItem);
    if (!clicked)
        return;
    int k = 0;
    for (auto* row : displayOrder())
        if (row->label == clicked->label)
            list->moveItem(list->getItemLine(row), k++);
}

void MenuDefineDialog::moveSameLabelToBottom()
{
    auto* clicked = static_cast<MenuDefineItem*>(list->contextItem);
    if (!clicked)
        return;
    auto order = displayOrder();
    int n = int(order.size());
    int k = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->label == clicked->label)
            list->moveItem(list->getItemLine(*it), n - 1 - k++);
}

void MenuDefineDialog::gatherLabelGroups()
{
    // Groups follow the first appearance of their label, and rows keep their order within a group:
    // labels B A B become B B A. Rows with an empty label form a group of their own.
    auto order = displayOrder();
    std::vector<std::wstring> labels;
    for (auto* row : order)
        if (std::find(labels.begin(), labels.end(), row->label) == labels.end())
            labels.push_back(row->label);
    int k = 0;
    for (const auto& label : labels)
        for (auto* row : order)
            if (row->label == label)
                list->moveItem(list->getItemLine(row), k++);
}

void MenuDefineDialog::checkAll(bool shown)
{
    // Changes the row copies only, so a cancel still discards it.
    for (auto* row : list->rows)
        row->setChecked(shown);
    list->update();
}

bool MenuDefineDialog::show(DialogHost host)
{
    // The old list goes before editor_ is replaced, because its label column was given a plain
    // pointer to the old editor.
    items.clear();
    editor_ = std::make_unique<DialogItemNameFolderComboBox>();
    list = addItem(std::make_unique<ListItem>());
    list->height = 640;
    list->reorderable = true;
    list->addColumn(L"項目(表示順)", 400);
    list->addColumn(L"ラベル", 240, editor_.get());
    ListViewWidth::fitColumns(*list);
    list->checkBoxes = true;
    // Without a loader the dialog opens with an empty list.
    for (auto* define : loadItems_ ? loadItems_() : std::vector<Menu::MenuDefineBase*>())
        list->addRow(std::make_unique<MenuDefineItem>(*define));
    ListItem* rows = list;
    // Labels offered once stay offered while the dialog is open.
    editor_->listProvider = [rows](DialogItemComboBox& editor) {
        // Reads the rows each time it is called, so a label just entered in one row can be offered
        // for the next. Empty labels and those already among the entries are skipped.
        for (auto* row : rows->rows) {
            const std::wstring& label = static_cast<MenuDefineItem*>(row)->label;
            if (!label.empty()
                && std::find(editor.entries.begin(), editor.entries.end(), label) == editor.entries.end())
                editor.entries.push_back(label);
        }
    };
    list->contextMenu = std::make_unique<Window::PopupMenu>();
    auto& menu = *list->contextMenu;
    menu.insertItem(L"先頭に移動", [this] { moveToTop(); });
    menu.insertItem(L"最後に移動", [this] { moveToBottom(); });
    menu.insertSeparator();
    menu.insertItem(L"同じラベルの項目を全て先頭に移動", [this] { moveSameLabelToTop(); });
    menu.insertItem(L"同じラベルの項目を全て最後に移動", [this] { moveSameLabelToBottom(); });
    menu.insertSeparator();
    menu.insertItem(L"全ての項目をラベルのグループで纏める", [this] { gatherLabelGroups(); });
    menu.insertSeparator();
    menu.insertItem(L"全ての項目の表示を有効にする", [this] { checkAll(true); });
    menu.insertItem(L"全ての項目の表示を無効にする", [this] { checkAll(false); });

    bool accepted = create(600, host.owner, host.service);
    if (accepted) {
        int position = 0;
        // Numbers the rows from 0 without gaps, so the third row gets order 2 whatever it had
        // before. The defines must still exist here, since the rows hold plain pointers to them.
        for (auto* item : list->resultOrder) {
            auto* row = static_cast<MenuDefineItem*>(item);
            row->define->order = position++;
            row->define->label = row->label;
            row->define->hide = row->shown ? 0 : 1;
        }
    }
    // Cleared after a cancel as well; the list item itself stays in items until the next show.
    list = nullptr;
    return accepted;
}

} // namespace Dialog
