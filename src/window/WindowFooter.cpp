// Footer texts, status with progress, and its drawing. The left text is clipped before
// the right one, so it never paints over it.
#include "window/WindowFooter.h"

#include <algorithm>
#include <cstring>

#include "foundation/TranslateService.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Window {

// Keeps the footer's left, right and status texts and asks for a repaint only when one of them or
// the progress really changes. A status text that is not empty takes the place of the left text,
// switches the bar to the progress colours and sets the wait cursor; an empty one brings back the
// left text and the arrow. Painting works from the stored values alone.
WindowFooter::WindowFooter(
    StyleBrushList& brushes, WindowMouseService& mouse, TextFormat format, int height, std::function<void()> repaint)
    : brushes_(brushes)
    , mouse_(mouse)
    , format_(std::move(format))
    , height_(height)
    , repaint_(std::move(repaint))
{
}

void WindowFooter::setText(const std::wstring& left, const std::wstring* right)
{
    if (left != left_) {
        left_ = left;
        // A null right text means "leave it as it is"; an empty string clears it. Both texts are
        // stored before the single repaint below.
        if (right)
            right_ = *right;
    } else if (right && *right != right_) {
        right_ = *right;
    } else {
        return;
    }
    if (repaint_)
        repaint_();
}

void WindowFooter::setStatus(const std::wstring& text, const std::wstring* detail, float progress)
{
    // The status is one of the program's own texts, in the language's message table.
    std::wstring composed = Translate::TranslateService::shown(Translate::TranslateService::Message, text);
    // The detail is added after the lookup, so it is shown untranslated, and the comparison below
    // sees the finished text.
    if (detail)
        composed += L" " + *detail;
    if (composed == status_) {
        // Any difference counts, a NaN included.
        if (std::memcmp(&progress, &progress_, sizeof progress) != 0) {
            progress_ = progress;
            if (repaint_)
                repaint_();
        }
        return;
    }
    // The cursor is touched only when the text changes, so steps of progress under the same text
    // repaint without setting it again.
    status_ = composed;
    mouse_.setDefaultCursor(status_.empty() ? MouseCursor::arrow : MouseCursor::wait);
    mouse_.setCurrentCursor(status_.empty() ? MouseCursor::arrow : MouseCursor::wait);
    mouse_.updateWindowCursor();
    progress_ = progress;
    if (repaint_)
        repaint_();
}

void WindowFooter::paint(Painter& painter, int width, int height)
{
    int w = std::max(width, 0);
    int top = height - height_;
    if (!status_.empty()) {
        painter.fillRect(0, top, w, height_, brushes_.get(StyleBrushList::FooterProgress0).argb());
        // A NaN fails this test and draws no bar; values above 1 fill the whole width. At 0.25 and
        // a width of 800 the bar is 200 wide.
        if (progress_ > 0)
            painter.fillRect(0, top, int(float(w) * std::min(progress_, 1.0f)), height_,
                brushes_.get(StyleBrushList::FooterProgress1).argb());
    } else {
        painter.fillRect(0, top, w, height_, brushes_.get(StyleBrushList::Footer).argb());
    }
    int m = height_ / 3;
    uint32_t text = brushes_.get(StyleBrushList::Text).argb();
    const std::wstring& left = status_.empty() ? left_ : status_;
    int rightWidth = 0;
    int rightHeight = 0;
    int rightX = w - m;
    if (!right_.empty()) {
        painter.measureText(right_, format_, rightWidth, rightHeight);
        rightX = w - rightWidth - m;
        painter.drawText(rightX, top + (height_ - rightHeight) / 2, rightWidth, rightHeight, right_, text, format_);
    }
    if (!left.empty()) {
        int leftWidth = 0;
        int leftHeight = 0;
        painter.measureText(left, format_, leftWidth, leftHeight);
        // The left text ends one margin before the right one. With height_ 24 the margin is 8; at
        // width 800 and a right text of 100, rightX is 692, clipRight 684 and the left box at most
        // 676 wide.
        int clipRight = std::max(0, std::min(w, rightX - m));
        painter.drawText(
            m, top + (height_ - leftHeight) / 2, std::max(0, clipRight - m), leftHeight, left, text, format_);
    }
}

} // namespace Window
