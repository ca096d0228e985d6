/*
 * Places the preview view's two scroll bars beside the picture and turns their movement into
 * scrolling of the view. Requests go from a bar's onScroll to the view's scrollTo and a redraw of
 * the pane. The way back is the pane's viewLaidOut callback, which the picture widget calls after
 * a paint and which runs layOut. The constructor sets up these links, and the destructor takes
 * back the callback and the view's pointer to this object.
 */
#include "ui/preview/PreviewScrollBars.h"

#include "ui/preview/PreviewControl.h"
#include "ui/preview/PreviewEditComponent.h"
#include "window/control/ScrollBarControl.h"

namespace Component {

PreviewScrollBars::PreviewScrollBars(Window::LayoutVector& area, int top, int bottom, PreviewEditComponent& pane)
    : LayoutControl(area, 0, top, 0, -bottom)
    , pane_(pane)
{
    PreviewControl& view = pane.view();
    view.placeScrollBars(this);
    // A bar asks; the view scrolls within its ranges and the next layout shows where.
    view.horizontal().onScroll = [this](Control::ScrollBarControl&, int position) {
        PreviewControl& view = pane_.view();
        view.scrollTo(position, view.vertical().viewStart);
        pane_.redraw();
    };
    view.vertical().onScroll = [this](Control::ScrollBarControl&, int position) {
        PreviewControl& view = pane_.view();
        view.scrollTo(view.horizontal().viewStart, position);
        pane_.redraw();
    };
    pane_.viewLaidOut = [this] { layOut(); };
}

PreviewScrollBars::~PreviewScrollBars()
{
    // The callback captures this object, and the picture widget tests it for null before calling,
    // so it is cleared before the object goes.
    pane_.viewLaidOut = nullptr;
    pane_.view().placeScrollBars(nullptr);
}

void PreviewScrollBars::show(Control::ScrollBarControl& bar, bool shown)
{
    bar.visible = shown;
    bar.firstArrow->visible = shown;
    bar.secondArrow->visible = shown;
    bar.thumb->visible = shown;
}

void PreviewScrollBars::layOut()
{
    PreviewControl& view = pane_.view();
    const bool shown = view.scrollMode();
    const int s = view.scrollBarSize();
    const int w = view.videoWidth();
    const int h = view.videoHeight();
    auto range = [](const Control::ScrollBarControl& bar) {
        return Range { bar.minimum, bar.maximum, bar.viewStart, bar.viewEnd };
    };
    const Shown now { shown, w, h, s, range(view.horizontal()), range(view.vertical()) };
    if (shown_ == now)
        return;
    shown_ = now;
    struct Place {
        Control::ScrollBarControl& bar;
        int x, y, w, h;
    };
    // With a video view of 596 by 400 and bars of 20, the horizontal bar lies at 0, 400 and the
    // vertical one at 596, 0: the places the picture widget cuts out of its mask.
    for (const Place& place : { Place { view.horizontal(), 0, h, w, s }, Place { view.vertical(), w, 0, s, h } }) {
        auto& bar = place.bar;
        show(bar, shown);
        if (!shown)
            continue;
        bar.layoutX = place.x;
        bar.layoutY = place.y;
        bar.layoutW = place.w;
        bar.layoutH = place.h;
        bar.updateLayout();
        bar.procMove();
        bar.procPaint();
    }
}

} // namespace Component
