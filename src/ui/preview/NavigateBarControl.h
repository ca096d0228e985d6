// Component::NavigateBarControl: the drawn strip under a preview pane's picture that shows
// and drives the pane's navigation control (the preview's full bar or the scene preview's
// reduced one): the time counter, the seek bar, the buttons, the volume and zoom buttons
// and, on the scene preview, the scene choice. It follows the navigation control's look
// through its repaint callback; a right click on it opens the playback menu.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/preview/SeekBarState.h"
#include "window/WindowControlRenderTarget.h"

namespace Control {
class IconButtonControl;
class LayoutControl;
class TrackBarControl;
} // namespace Control

namespace Component {

class NavigateControlBase;
class PreviewEditComponent;
class TimeCounterControl;

class NavigateBarControl : public Window::WindowControlRenderTarget {
public:
    // The strip height pixels high at the bottom of area. The pane must have a navigation
    // control (hasBar) and outlive the bar.
    NavigateBarControl(Window::LayoutVector& area, int height, PreviewEditComponent& pane);
    ~NavigateBarControl() override;

    static bool hasBar(PreviewEditComponent& pane);
    // The style's "PlayerControlHeight" (32 without a style).
    static int barHeight(const PreviewEditComponent& pane);

    void procPaint() override;
    void procContextMenu(int x, int y) override;
    // Takes the navigation control's state and repaints what changed.
    void refresh();

private:
    class DragButton;
    class VolumeButton;
    class ZoomButton;

    void build(int height);
    void refreshButton(int i, bool paint);

    PreviewEditComponent& pane_;
    NavigateControlBase& navigation_;
    SeekBarState shownSeek_;
    std::unique_ptr<Control::LayoutControl> inner_;
    std::unique_ptr<TimeCounterControl> counter_;
    std::unique_ptr<Control::TrackBarControl> seek_;
    std::unique_ptr<Control::LayoutControl> buttonBox_;
    std::vector<std::unique_ptr<Control::IconButtonControl>> buttons_;
    std::vector<bool> shownEnabled_;
    bool shownPause_ = false;
    std::unique_ptr<Control::LayoutControl> rightBox_;
    std::unique_ptr<VolumeButton> volume_;
    std::unique_ptr<ZoomButton> zoom_;
    std::unique_ptr<Control::IconButtonControl> sceneChoice_;
};

} // namespace Component
