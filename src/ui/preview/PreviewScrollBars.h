// Component::PreviewScrollBars: the preview's two scroll bars while its picture is larger
// than the view. They are drawn controls of the pane, laid over the picture widget's own
// rectangle where the widget leaves holes for them (below and right of the video view),
// and they scroll the pane's view.
#pragma once

#include <memory>
#include <optional>

#include "ui/preview/ScrollRange.h"
#include "window/control/LayoutControl.h"

namespace Control {
class ScrollBarControl;
}

namespace Component {

class PreviewEditComponent;

class PreviewScrollBars : public Control::LayoutControl {
public:
    // Over the pane's area less top and bottom pixels (the widget's place); the pane must
    // outlive it.
    PreviewScrollBars(Window::LayoutVector& area, int top, int bottom, PreviewEditComponent& pane);
    ~PreviewScrollBars() override;

    // Follows the view: shown in scroll mode beside the video view, with the view's ranges;
    // hidden otherwise.
    void layOut();

private:
    void show(Control::ScrollBarControl& bar, bool shown);

    // What the bars show; the widget lays the view out at every paint, and the bars are
    // drawn again only when this changes.
    struct Shown {
        bool shown;
        int width, height, size;
        ScrollRange horizontal, vertical;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;

    PreviewEditComponent& pane_;
    std::unique_ptr<Control::ScrollBarControl> horizontal_;
    std::unique_ptr<Control::ScrollBarControl> vertical_;
};

} // namespace Component
