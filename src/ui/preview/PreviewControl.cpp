#include "ui/preview/PreviewControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "foundation/Exception.h"

namespace Component {

using Control::ScrollBarControl;

namespace {

// Where the middle of the bar's view lies in its range, 0 … 1.
double centreOf(const ScrollBarControl& bar)
{
    return ((bar.viewEnd + bar.viewStart + 1) * 0.5 - bar.minimum) / (bar.maximum - bar.minimum + 1);
}

// Gives the bar a view of the length and puts its middle at the ratio of the range. The
// bar centres the midpoint of the view's first and last positions, half a position before
// the middle of what the view shows (its last position is shown too): asking for half a
// position less brings the same picture point back to the middle, to the nearest pixel,
// where the ratio itself would push the picture on by another half pixel at every change.
void centreView(ScrollBarControl& bar, int length, double ratio)
{
    bar.setView(0, length);
    bar.scrollToRatio(static_cast<float>(ratio - 0.5 / (bar.maximum - bar.minimum + 1)));
}

// Moves the bar's view to start, the same length, kept inside the range.
void moveView(ScrollBarControl& bar, int start)
{
    if (start == bar.viewStart)
        return;
    const int length = bar.viewEnd - bar.viewStart;
    if (start + length > bar.maximum)
        start = bar.maximum - length;
    start = std::max(start, bar.minimum);
    bar.setView(start, start + length);
}

void hide(ScrollBarControl& bar)
{
    bar.visible = false;
    bar.firstArrow->visible = false;
    bar.secondArrow->visible = false;
    bar.thumb->visible = false;
}

} // namespace

PreviewControl::PreviewControl(int& zoomValue)
    : zoom(zoomValue)
{
    placeScrollBars(nullptr);
}

PreviewControl::~PreviewControl() = default;

void PreviewControl::placeScrollBars(Window::WindowControl* parent)
{
    auto make = [&](int x, int y, int w, int h, const ScrollBarControl* old) {
        auto bar = parent ? std::make_unique<ScrollBarControl>(*parent, x, y, w, h)
                          : std::make_unique<ScrollBarControl>(noWindow_, x, y, w, h);
        hide(*bar);
        if (old) {
            bar->minimum = old->minimum;
            bar->maximum = old->maximum;
            bar->setView(old->viewStart, old->viewEnd);
        }
        return bar;
    };
    const int s = scrollBarSize_;
    auto horizontal = make(0, -s, -s, s, horizontal_.get());
    auto vertical = make(-s, 0, s, -s, vertical_.get());
    horizontal_ = std::move(horizontal);
    vertical_ = std::move(vertical);
}

void PreviewControl::setPictureSize(int width, int height)
{
    hasPicture_ = width > 0 || height > 0;
    pictureWidth_ = width;
    pictureHeight_ = height;
}

Preview::FrameRect PreviewControl::getFrameRect()
{
    if (!hasPicture_) {
        setScrollMode(false, 0, 0);
        return {};
    }
    const auto vw = static_cast<uint32_t>(viewWidth_), vh = static_cast<uint32_t>(viewHeight_);
    const auto bw = static_cast<uint32_t>(pictureWidth_), bh = static_cast<uint32_t>(pictureHeight_);
    if (zoom <= 0) {
        setScrollMode(false, 0, 0);
        const uint32_t p = bw * vh, q = bh * vw;
        if (p > q) {
            const float h = static_cast<float>(q) / static_cast<float>(bw);
            const float top = (static_cast<float>(vh) - h) * 0.5f;
            return { 0, top, static_cast<float>(vw), top + h };
        }
        const float w = bh ? static_cast<float>(p) / static_cast<float>(bh) : 0.0f;
        const float left = (static_cast<float>(vw) - w) * 0.5f;
        return { left, 0, left + w, static_cast<float>(vh) };
    }
    const auto z = static_cast<uint32_t>(zoom);
    const float ew = static_cast<float>(z * bw) * 0.01f, eh = static_cast<float>(z * bh) * 0.01f;
    int x0 = (viewWidth_ - static_cast<int>(std::trunc(ew))) / 2;
    int y0 = (viewHeight_ - static_cast<int>(std::trunc(eh))) / 2;
    if (x0 >= 0 && y0 >= 0) {
        setScrollMode(false, 0, 0);
    } else {
        setScrollMode(true, static_cast<int>(std::round(ew)), static_cast<int>(std::round(eh)));
        if (x0 < 0)
            x0 = -horizontal_->viewStart;
        if (y0 < 0)
            y0 = -vertical_->viewStart;
    }
    const auto left = static_cast<float>(x0), top = static_cast<float>(y0);
    return { left, top, left + ew, top + eh };
}

void PreviewControl::setScrollMode(bool show, int contentWidth, int contentHeight)
{
    if (!show) {
        scrollMode_ = false;
        return;
    }
    // Shown anew, the picture's middle comes to the view's middle; else the picture point
    // in the view's middle stays there.
    double centreX = 0.5, centreY = 0.5;
    if (scrollMode_) {
        if (contentWidth == horizontal_->maximum && contentHeight == vertical_->maximum)
            return;
        centreX = centreOf(*horizontal_);
        centreY = centreOf(*vertical_);
    } else {
        scrollMode_ = true;
    }
    horizontal_->minimum = std::min(contentWidth, 0);
    horizontal_->maximum = std::max(contentWidth, 0);
    vertical_->minimum = std::min(contentHeight, 0);
    vertical_->maximum = std::max(contentHeight, 0);
    centreView(*horizontal_, videoWidth(), centreX);
    centreView(*vertical_, videoHeight(), centreY);
}

void PreviewControl::scrollTo(int x, int y)
{
    moveView(*horizontal_, x);
    moveView(*vertical_, y);
}

void PreviewControl::resize(int width, int height)
{
    if (width == viewWidth_ && height == viewHeight_)
        return;
    // The first size has no view yet whose centre could be kept.
    const bool laidOut = viewWidth_ > 0 || viewHeight_ > 0;
    const double centreX = centreOf(*horizontal_), centreY = centreOf(*vertical_);
    viewWidth_ = width;
    viewHeight_ = height;
    if (!scrollMode_ || !laidOut)
        return;
    centreView(*horizontal_, videoWidth(), centreX);
    centreView(*vertical_, videoHeight(), centreY);
}

int PreviewControl::fitZoomPercent() const
{
    if (!hasPicture_ || pictureWidth_ == 0 || pictureHeight_ == 0)
        return 100;
    const auto vw = static_cast<uint32_t>(viewWidth_), vh = static_cast<uint32_t>(viewHeight_);
    const auto bw = static_cast<uint32_t>(pictureWidth_), bh = static_cast<uint32_t>(pictureHeight_);
    return static_cast<int>(std::min(vh * 100 / bh, vw * 100 / bw));
}

std::vector<PreviewControl::ZoomChoice> PreviewControl::zoomMenuItems(const std::wstring& previewZoom) const
{
    std::vector<ZoomChoice> choices;
    if (previewZoom.empty())
        return choices;
    size_t start = 0;
    while (start <= previewZoom.size()) {
        const size_t comma = previewZoom.find(L',', start);
        std::wstring element
            = previewZoom.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        while (!element.empty() && element.front() == L' ')
            element.erase(element.begin());
        while (!element.empty() && element.back() == L' ')
            element.pop_back();
        int value = -1;
        if (!element.empty()) {
            wchar_t* end = nullptr;
            const long parsed = std::wcstol(element.c_str(), &end, 10);
            if (*end != L'\0' || parsed < -2147483647L || parsed > 2147483647L)
                throw System::Exception("Component::PreviewControl::addZoomMenuItems", "invalid ini format.");
            value = static_cast<int>(parsed);
        }
        if (value >= 0)
            choices.push_back(
                { value, value == 0 ? std::wstring(L"WindowSize") : std::to_wstring(value) + L"%", value == zoom });
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return choices;
}

} // namespace Component
