// A read-only table of texts (the information about loaded plug-ins and scripts).
#pragma once

#include <string>
#include <vector>

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class ListViewDialog : public DialogTemplate {
public:
    struct Column {
        std::wstring title;
        int width = 0;
    };
    // One row's cells, one per column.
    class ListViewItem : public DialogItemListViewBase::Item {
    public:
        explicit ListViewItem(std::vector<std::wstring> cells)
            : cells_(std::move(cells))
        {
        }
        std::wstring getColumnText(int column) override
        {
            return column >= 0 && column < int(cells_.size()) ? cells_[size_t(column)] : std::wstring();
        }
        void beginEdit(int, DialogItem&) override { }
        void endEdit(int, DialogItem&) override { }

    private:
        std::vector<std::wstring> cells_;
    };

    using DialogTemplate::DialogTemplate;
    // Shows the table; true when closed with OK. The rows move into the list.
    bool build(DialogHost host = {});

    std::vector<Column> columns;
    std::vector<std::vector<std::wstring>> rows;
    int size = 0; // the sum of the column widths: the list's height and the least width
};

} // namespace Dialog
