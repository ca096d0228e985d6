// The text field's scroll bar follows the field's vertical scroll.
#include "window/control/EditScrollBarControl.h"

#include <algorithm>

#include "window/control/EditControl.h"

namespace Control {

// Keeps a bar and its field in step both ways: a scroll reported by the field resets the bar's
// range and view, and a scroll of the bar writes the field's offset and repaints it. Both paths
// end in updateFromEdit.
EditScrollBarControl::EditScrollBarControl(Window::WindowControl& parent, EditControl& edit, int x, int w)
    : ScrollBarControl(parent, x, 0, w, 0)
    , edit_(edit)
{
    edit_.scrollBar = this;
    step = 2 * edit_.lineHeight();
    edit_.onScroll = [this](EditControl&) { updateFromEdit(); };
    onScroll = [this](ScrollBarControl&, int start) {
        // Assigning scrollY is a plain store that raises no callback, so the bar is refreshed by
        // hand below.
        edit_.scrollY = start;
        edit_.procPaint();
        updateFromEdit();
    };
    updateFromEdit();
}

void EditScrollBarControl::updateFromEdit()
{
    int vh = std::max(edit_.visibleRect.h - 2 * EditControl::margin, 0);
    int total = vh == 0 ? 0 : std::min(edit_.visibleRect.h / 4, edit_.lineHeight()) + edit_.textHeight;
    minimum = 0;
    maximum = total;
    setView(viewStart, viewEnd);
    setView(edit_.scrollY, edit_.scrollY + vh);
    procPaint();
}

} // namespace Control
