// Makes a list item ask for the width its columns need, so that no column is cut off
// behind a horizontal scroll bar.
#pragma once

namespace Dialog {

class DialogItemListViewBase;

class ListViewWidth {
public:
    // The sum of the fixed column widths, the frame, the vertical scroll bar, and the
    // room the column layout keeps at its right.
    static void fitColumns(DialogItemListViewBase& list);
};

} // namespace Dialog
