// A row of a dialog's list view: a name and a value, the value edited in a text field,
// and a check box.
#pragma once

#include <string>
#include <utility>

#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogItemText.h"

namespace TestSupport {

struct TextListRow : Dialog::DialogItemListViewBase::Item {
    TextListRow(std::wstring n, std::wstring v, bool c = false)
        : name(std::move(n))
        , value(std::move(v))
        , checked(c)
    {
    }
    std::wstring getColumnText(int column) override { return column == 0 ? name : value; }
    void beginEdit(int, Dialog::DialogItem& editor) override
    {
        static_cast<Dialog::DialogItemText&>(editor).text = value;
    }
    void endEdit(int, Dialog::DialogItem& editor) override
    {
        value = static_cast<Dialog::DialogItemText&>(editor).text;
    }
    void setChecked(bool on) override { checked = on; }
    bool isChecked() override { return checked; }

    std::wstring name;
    std::wstring value;
    bool checked;
};

} // namespace TestSupport
