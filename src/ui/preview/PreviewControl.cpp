#include "ui/preview/PreviewControl.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

#include "foundation/Exception.h"

namespace Component {

PreviewControl::PreviewControl(int& zoomValue)
    : zoom(zoomValue)
{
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
            x0 = -horizontal_.viewStart;
        if (y0 < 0)
            y0 = -vertical_.viewStart;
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
    double ch = 0.5, cv = 0.5;
    if (scrollMode_) {
        if (contentWidth == horizontal_.maximum && contentHeight == vertical_.maximum)
            return;
        ch = horizontal_.centreRatio();
        cv = vertical_.centreRatio();
    } else {
        scrollMode_ = true;
    }
    horizontal_.minimum = std::min(contentWidth, 0);
    horizontal_.maximum = std::max(contentWidth, 0);
    horizontal_.setView(horizontal_.viewStart, horizontal_.viewEnd);
    vertical_.minimum = std::min(contentHeight, 0);
    vertical_.maximum = std::max(contentHeight, 0);
    vertical_.setView(vertical_.viewStart, vertical_.viewEnd);
    horizontal_.setView(0, videoWidth());
    vertical_.setView(0, videoHeight());
    horizontal_.scrollToRatio(ch);
    vertical_.scrollToRatio(cv);
}

void PreviewControl::scrollTo(int x, int y)
{
    if (x != horizontal_.viewStart)
        horizontal_.setView(x, x + horizontal_.viewEnd - horizontal_.viewStart);
    if (y != vertical_.viewStart)
        vertical_.setView(y, y + vertical_.viewEnd - vertical_.viewStart);
}

void PreviewControl::resize(int width, int height)
{
    if (width == viewWidth_ && height == viewHeight_)
        return;
    // The first size has no view yet whose centre could be kept.
    const bool laidOut = viewWidth_ > 0 || viewHeight_ > 0;
    const double ch = horizontal_.centreRatio(), cv = vertical_.centreRatio();
    viewWidth_ = width;
    viewHeight_ = height;
    if (!scrollMode_ || !laidOut)
        return;
    horizontal_.setView(0, videoWidth());
    vertical_.setView(0, videoHeight());
    horizontal_.scrollToRatio(ch);
    vertical_.scrollToRatio(cv);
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
