#include "ui/preview/PreviewScrollBars.h"

#include "ui/preview/PreviewControl.h"
#include "ui/preview/PreviewEditComponent.h"
#include "window/control/ScrollBarControl.h"

namespace Component {

PreviewScrollBars::PreviewScrollBars(Window::LayoutVector& area, int top, int bottom, PreviewEditComponent& pane)
    : LayoutControl(area, 0, top, 0, -bottom)
    , pane_(pane)
{
    const int s = pane.view().scrollBarSize();
    horizontal_ = std::make_unique<Control::ScrollBarControl>(*this, 0, -s, -s, s);
    vertical_ = std::make_unique<Control::ScrollBarControl>(*this, -s, 0, s, -s);
    // A bar asks; the view scrolls within its ranges and the next layout shows where.
    horizontal_->onScroll = [this](Control::ScrollBarControl&, int position) {
        PreviewControl& view = pane_.view();
        view.scrollTo(position, view.vertical().viewStart);
        pane_.redraw();
    };
    vertical_->onScroll = [this](Control::ScrollBarControl&, int position) {
        PreviewControl& view = pane_.view();
        view.scrollTo(view.horizontal().viewStart, position);
        pane_.redraw();
    };
    show(*horizontal_, false);
    show(*vertical_, false);
    pane_.viewLaidOut = [this] { layOut(); };
}

PreviewScrollBars::~PreviewScrollBars()
{
    pane_.viewLaidOut = nullptr;
    horizontal_.reset();
    vertical_.reset();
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
    const PreviewControl& view = pane_.view();
    const bool shown = view.scrollMode();
    const int s = view.scrollBarSize();
    const int w = view.videoWidth();
    const int h = view.videoHeight();
    const Shown now { shown, w, h, s, view.horizontal(), view.vertical() };
    if (shown_ == now)
        return;
    shown_ = now;
    struct Place {
        Control::ScrollBarControl& bar;
        int x, y, w, h;
        const ScrollRange& range;
    };
    for (const Place& place :
        { Place { *horizontal_, 0, h, w, s, view.horizontal() }, Place { *vertical_, w, 0, s, h, view.vertical() } }) {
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
        bar.minimum = place.range.minimum;
        bar.maximum = place.range.maximum;
        bar.setView(place.range.viewStart, place.range.viewEnd);
        bar.procPaint();
    }
}

} // namespace Component
