// Log pane lines.
#include "ui/settings/LogViewControl.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/Exception.h"
#include "foundation/Logger.h"
#include "ui/settings/LogComponent.h"
#include "window/Painter.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

LogViewControl::LogViewControl(Window::LayoutVector& area, int x, int y, int w, int h, LogComponent& pane)
    : WindowControlRenderTarget(area, x, y, w, h)
    , pane_(pane)
{
    if (int code = timer_.create())
        throw System::Exception::fromErrno("timerfd_create", "Component::LogViewControl::LogViewControl", code);
    lineHeight = std::max(1, int(std::ceil(double(controlFont().pixelSize) * 1.25)));
}

LogViewControl::~LogViewControl()
{
    // Taken from the registry before the timer's handle closes and its number can be reused.
    if (active)
        pane_.windowService->removeWaitHandle(timer_.fd());
}

void LogViewControl::procMove()
{
    visibleLines = fullRect.h / lineHeight + 1;
    const bool shown = !pane_.isHidden() && fullRect.w > 0 && fullRect.h > 0;
    if (shown == active)
        return;
    active = shown;
    if (active)
        startPolling();
    else
        stopPolling();
}

void LogViewControl::startPolling()
{
    constexpr const char* place = "Component::LogViewControl::startPolling";
    if (int code = timer_.setInterval(200))
        throw System::Exception::fromErrno("timerfd_settime", place, code);
    // Ticks that fell due while the main thread was busy refresh once.
    const bool watched = pane_.windowService->addWaitHandle(timer_.fd(), [this] {
        if (timer_.takeExpiries() > 0)
            refresh();
    });
    if (!watched) {
        timer_.cancel();
        throw System::Exception::fromCode("addWaitHandle", place, 0, "the window service took no wait handle");
    }
}

void LogViewControl::stopPolling()
{
    pane_.windowService->removeWaitHandle(timer_.fd());
    if (int code = timer_.cancel())
        throw System::Exception::fromErrno("timerfd_settime", "Component::LogViewControl::stopPolling", code);
}

void LogViewControl::refresh()
{
    if (pane_.edit) {
        auto scene = pane_.edit->currentScene();
        if (scene && scene->playing)
            return;
    }
    {
        std::lock_guard lock(pane_.logger.getMutex());
        const int count = pane_.logger.getChangeCounter();
        if (count == lastCount)
            return;
        lastCount = count;
        totalLines = int(pane_.logger.getViewList().size());
    }
    pane_.topLine = totalLines;
    pane_.updateScroll();
    pane_.procPaint();
}

void LogViewControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(Window::StyleBrushList::Background));
    cache_.clear();
    {
        std::lock_guard lock(pane_.logger.getMutex());
        const auto& lines = pane_.logger.getViewList();
        totalLines = int(lines.size());
        const int first = std::max(0, totalLines - pane_.topLine - visibleLines);
        const int last = std::min(totalLines, first + visibleLines);
        for (int i = first; i < last; ++i)
            cache_.push_back({ lines[size_t(i)].type, lines[size_t(i)].text });
    }
    const Window::TextFormat& font = controlFont();
    for (size_t e = 0; e < cache_.size(); ++e) {
        const uint32_t rgb = cache_[e].type ? cache_[e].type->colour : 0xFFFFFF;
        const int y = r.y + r.h - int(e + 1) * lineHeight;
        painter->drawText(r.x - pane_.xOffset, y, r.w + pane_.xOffset + 4096, lineHeight,
            LogComponent::cleanLine(cache_[e].text), 0xFF000000u | rgb, font);
    }
}

} // namespace Component
