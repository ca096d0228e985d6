// Log pane lines.
#include "ui/settings/LogViewControl.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/Logger.h"
#include "foundation/SyncTimer.h"
#include "ui/settings/LogComponent.h"
#include "window/Painter.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

LogViewControl::LogViewControl(Window::LayoutVector& area, int x, int y, int w, int h, LogComponent& pane)
    : WindowControlRenderTarget(area, x, y, w, h)
    , pane_(pane)
    // The timer's handle is one of the window service's wait handles while the view shows.
    , timer_(std::make_unique<Sync::Timer>([this] { refresh(); },
          Sync::Timer::Watcher { [this](int fd, std::function<void()> onSignal) {
                                    return pane_.windowService->addWaitHandle(fd, std::move(onSignal));
                                },
              [this](int fd) { pane_.windowService->removeWaitHandle(fd); } }))
{
    // A font of 13 pixels gives 13 * 1.25 = 16.25, rounded up to 17. The minimum of 1 keeps the
    // divisions by lineHeight valid.
    lineHeight = std::max(1, int(std::ceil(double(controlFont().pixelSize) * 1.25)));
}

LogViewControl::~LogViewControl()
{
    // An exception leaving a destructor would end the program, so a failed clear is swallowed.
    try {
        if (timer_->isActive())
            timer_->clear();
    } catch (const std::exception&) {
        // The handle goes with the timer all the same.
    }
}

void LogViewControl::procMove()
{
    // The extra line covers a partly visible row: a height of 100 with 17 per line gives 5 + 1 =
    // 6.
    visibleLines = fullRect.h / lineHeight + 1;
    const bool shown = !pane_.isHidden() && fullRect.w > 0 && fullRect.h > 0;
    // The timer is touched only when the view appears or disappears, so a plain resize does not
    // restart it.
    if (shown == active)
        return;
    active = shown;
    if (active)
        timer_->setInterval(200);
    else
        timer_->clear();
}

void LogViewControl::refresh()
{
    // Returning before the counter is read leaves lastCount as it was, so lines logged during
    // playback are picked up by the first tick after it stops.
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
    // Deliberately past the end; updateScroll pulls it back to the last full view. The lock is
    // released by now, as procPaint takes it itself.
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
    // Texts are copied under the lock and drawn after it, so that drawing does not hold up
    // logging.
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
        // A line without a type is drawn white; the alpha byte is added when the text is drawn.
        const uint32_t rgb = cache_[e].type ? cache_[e].type->colour : 0xFFFFFF;
        // Rows are placed from the bottom edge upwards, so the newest copied line comes lowest and
        // a cut row falls at the top.
        const int y = r.y + r.h - int(e + 1) * lineHeight;
        // The width grows by the same amount as the text moves left, so its right limit stays 4096
        // pixels past the view at any scroll offset.
        painter->drawText(r.x - pane_.xOffset, y, r.w + pane_.xOffset + 4096, lineHeight,
            LogComponent::cleanLine(cache_[e].text), 0xFF000000u | rgb, font);
    }
}

} // namespace Component
