// Component::PreviewScrollBars: shows the preview view's two scroll bars while its picture
// is larger than the view. The bars become drawn controls of the pane, laid over the
// picture widget's own rectangle where the widget leaves holes for them (below and right
// of the video view), and they scroll the pane's view.
#pragma once

#include <optional>

#include "window/control/LayoutControl.h"

namespace Control {
class ScrollBarControl;
}

namespace Component {

class PreviewEditComponent;

class PreviewScrollBars : public Control::LayoutControl {
public:
    // Over the pane's area less top and bottom pixels (the widget's place); takes the view's
    // bars into the pane's window until it goes. The pane must outlive it.
    PreviewScrollBars(Window::LayoutVector& area, int top, int bottom, PreviewEditComponent& pane);
    ~PreviewScrollBars() override;

    // Follows the view: the bars shown in scroll mode beside the video view, hidden
    // otherwise.
    void layOut();

private:
    void show(Control::ScrollBarControl& bar, bool shown);

    // What the bars show; the widget lays the view out at every paint, and the bars are
    // drawn again only when this changes.
    struct Range {
        int minimum, maximum, viewStart, viewEnd;
        bool operator==(const Range&) const = default;
    };
    struct Shown {
        bool shown;
        int width, height, size;
        Range horizontal, vertical;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;

    PreviewEditComponent& pane_;
};

} // namespace Component
