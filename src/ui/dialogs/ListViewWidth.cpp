// List width from its columns.
#include "ui/dialogs/ListViewWidth.h"

#include <algorithm>

#include "window/dialog/DialogItemListViewBase.h"

namespace Dialog {

// Raises the list's minimum width to fit its columns plus fixed room, never lowering it: columns
// of 300 and 400 need 700 + 24 + 12 = 736.
void ListViewWidth::fitColumns(DialogItemListViewBase& list)
{
    int total = 0;
    for (const auto& column : list.columns)
        total += column.width;
    constexpr int frameAndScrollBar = 24;
    constexpr int layoutRightRoom = 12;
    list.minimumWidth = std::max(list.minimumWidth, total + frameAndScrollBar + layoutRightRoom);
}

} // namespace Dialog
