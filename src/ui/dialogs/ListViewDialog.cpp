// List-view dialog.
#include "ui/dialogs/ListViewDialog.h"
#include "ui/dialogs/ListViewWidth.h"

namespace Dialog {

// Turns the public columns and rows into a table and shows it. The cells are moved out and rows is
// cleared, so the caller must fill rows again before another build.
bool ListViewDialog::build(DialogHost host)
{
    items.clear();
    auto* list = addItem(std::make_unique<DialogItemListView<ListViewItem>>());
    list->height = size;
    for (const Column& column : columns)
        list->addColumn(column.title, column.width);
    ListViewWidth::fitColumns(*list);
    for (auto& row : rows)
        list->addRow(std::make_unique<ListViewItem>(std::move(row)));
    rows.clear();
    return create(size, host.owner, host.service);
}

} // namespace Dialog
