#include "ui/preview/ZoomButtonControl.h"

#include <algorithm>
#include <cmath>

#include "ui/preview/PreviewControl.h"

namespace Component {

ZoomButtonControl::ZoomButtonControl(PreviewControl& view)
    : view_(view)
{
}

void ZoomButtonControl::pressLeft()
{
    zooming_ = true;
    startZoom_ = view_.zoom;
}

void ZoomButtonControl::pressRight()
{
    zooming_ = false;
    startX_ = view_.horizontal().viewStart;
    startY_ = view_.vertical().viewStart;
}

void ZoomButtonControl::drag(int dx, int dy)
{
    if (!zooming_) {
        view_.scrollTo(startX_ - dx, startY_ - dy);
        return;
    }
    // From the fit state the drag starts at the fit percentage.
    if (startZoom_ <= 0)
        startZoom_ = view_.fitZoomPercent();
    const int c = startZoom_;
    const int e = -(dy / 2);
    // Long drags overflow the power; the result is clamped below anyway.
    const double scaled = std::min(std::pow(1.01, e) * c, 1e6);
    int z = static_cast<int>(scaled < 0 ? std::ceil(scaled - 0.5) : std::floor(scaled + 0.5));
    if (z == c && e != 0)
        z = e > 0 ? c + 1 : c - 1;
    view_.zoom = std::clamp(z, 10, 4000);
}

std::wstring ZoomButtonControl::zoomText() const
{
    return view_.zoom == 0 ? std::wstring(L"WindowSize") : std::to_wstring(view_.zoom) + L"%";
}

} // namespace Component
