// Component::ZoomButtonControl: the preview zoom button: a left drag zooms (upward larger,
// at least one percent per two pixels, 10 … 4000 %), a right drag pans the picture with
// the pointer.
#pragma once

#include <string>

namespace Component {

class PreviewControl;

class ZoomButtonControl {
public:
    explicit ZoomButtonControl(PreviewControl& view);

    void pressLeft();
    void pressRight();
    // Pointer offset from the press.
    void drag(int dx, int dy);
    // The zoom as the tooltip shows it.
    std::wstring zoomText() const;

private:
    PreviewControl& view_;
    bool zooming_ = true;
    int startZoom_ = 0;
    int startX_ = 0;
    int startY_ = 0;
};

} // namespace Component
