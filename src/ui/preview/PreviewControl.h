// Component::PreviewControl: where the preview's picture goes in its view: fitted to the
// area, or at a percentage with scrolling when it is larger than the area; the fit
// percentage and the zoom choices of the menus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/preview/AnchorList.h"
#include "window/LayoutVector.h"
#include "window/control/ScrollBarControl.h"

namespace Component {

class PreviewControl {
public:
    struct ZoomChoice {
        int value;
        std::wstring text;
        bool checked;
    };

    // zoom: the pane's "DisplayZoom" (0 or less: fit; else percent), read on every layout.
    explicit PreviewControl(int& zoom);
    ~PreviewControl();

    // The scroll bar thickness.
    void setScrollBarSize(int size) { scrollBarSize_ = size; }
    int scrollBarSize() const { return scrollBarSize_; }
    // The picture's size in pixels; 0 × 0 while there is none.
    void setPictureSize(int width, int height);

    // Where the picture goes in the video view; also switches the scroll bars on or off.
    Preview::FrameRect getFrameRect();
    void setScrollMode(bool show, int contentWidth, int contentHeight);
    void scrollTo(int x, int y);
    // The size of the whole control, as the view lays out: a new size keeps the picture
    // point at the view's centre, through the scroll bars; the same size changes nothing.
    void resize(int width, int height);
    int fitZoomPercent() const;
    // The zoom choices of a "PreviewZoom" list ("0,25,50,100"); throws on a malformed element.
    std::vector<ZoomChoice> zoomMenuItems(const std::wstring& previewZoom) const;

    int& zoom;
    bool scrollMode() const { return scrollMode_; }
    // The scroll bars hold the picture's range and the visible part of it. Until a pane
    // places them under one of its controls they are in no window (a view laid out without
    // one still scrolls); placing them again, or under null, makes them anew with the same
    // ranges, hidden. The parent must outlive them or take them back first.
    void placeScrollBars(Window::WindowControl* parent);
    Control::ScrollBarControl& horizontal() { return *horizontal_; }
    Control::ScrollBarControl& vertical() { return *vertical_; }
    const Control::ScrollBarControl& horizontal() const { return *horizontal_; }
    const Control::ScrollBarControl& vertical() const { return *vertical_; }
    // The video view's size (the control less the scroll bars while they show).
    int videoWidth() const { return scrollMode_ ? viewWidth_ - scrollBarSize_ : viewWidth_; }
    int videoHeight() const { return scrollMode_ ? viewHeight_ - scrollBarSize_ : viewHeight_; }

private:
    bool scrollMode_ = true; // on at first, so the first layout hides the bars properly
    bool hasPicture_ = false;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int scrollBarSize_ = 20;
    Window::LayoutVector noWindow_; // the bars' area while no pane shows them
    std::unique_ptr<Control::ScrollBarControl> horizontal_;
    std::unique_ptr<Control::ScrollBarControl> vertical_;
};

} // namespace Component
