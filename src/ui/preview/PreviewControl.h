// Component::PreviewControl: where the preview's picture goes in its view: fitted to the
// area, or at a percentage with scrolling when it is larger than the area; the fit
// percentage and the zoom choices of the menus.
#pragma once

#include <string>
#include <vector>

#include "ui/preview/AnchorList.h"
#include "ui/preview/ScrollRange.h"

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
    // point at the view's centre; the same size changes nothing.
    void resize(int width, int height);
    int fitZoomPercent() const;
    // The zoom choices of a "PreviewZoom" list ("0,25,50,100"); throws on a malformed element.
    std::vector<ZoomChoice> zoomMenuItems(const std::wstring& previewZoom) const;

    int& zoom;
    bool scrollMode() const { return scrollMode_; }
    const ScrollRange& horizontal() const { return horizontal_; }
    const ScrollRange& vertical() const { return vertical_; }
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
    ScrollRange horizontal_;
    ScrollRange vertical_;
};

} // namespace Component
