// The section gauge and the two buttons of the object setting pane's header strip.
#include "ui/settings/SettingHeader.h"

#include <algorithm>
#include <string>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "platform/gui/Surface.h"
#include "ui/settings/SettingComponent.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"
#include "window/WindowService.h"

namespace Component {

SettingHeader::SettingHeader(Window::LayoutVector& area, SettingComponent& pane_, int height)
    : WindowControl(area, 0, 0, -pane_.scrollBarSize, height)
    , pane(pane_)
    , margin(height / 4)
    , iconSize(height / 2)
{
    contextMenuEnabled = true;
    wheelEnabled = true;
}

Window::MouseRect SettingHeader::gaugeRect() const
{
    return { fullRect.x, fullRect.y, std::max(fullRect.w - (margin + 2 * iconSize), 0), fullRect.h };
}

Window::MouseRect SettingHeader::presetRect() const
{
    const int left = fullRect.x + fullRect.w - (margin + 2 * iconSize);
    return { left, fullRect.y + margin, iconSize, fullRect.h - 2 * margin };
}

Window::MouseRect SettingHeader::addRect() const
{
    const int left = fullRect.x + fullRect.w - (margin + 2 * iconSize) + iconSize + margin / 2;
    return { left, fullRect.y + margin, iconSize, fullRect.h - 2 * margin };
}

void SettingHeader::refresh()
{
    buttonsEnabled = pane.target != nullptr;
    if (auto scene = pane.edit.currentScene())
        frame = scene->cursorFrame;
    procPaint();
}

void SettingHeader::setFrame(int frame_)
{
    frame = frame_;
    procPaint();
}

void SettingHeader::procWheel(int, int, int delta)
{
    const auto& target = pane.target;
    auto scene = pane.edit.currentScene();
    if (!target || !scene)
        return;
    const int now = scene->cursorFrame;
    const int next = std::clamp(delta <= 0 ? now + 1 : now - 1, int(target->start), int(target->end));
    if (next != now)
        pane.edit.setCurrentFrame(next);
}

void SettingHeader::procLButtonDown(int x, int y)
{
    if (!buttonsEnabled)
        return;
    const int wx = rect->x + x;
    const int wy = rect->y + y;
    const bool preset = presetRect().contains(wx, wy) && pane.presetMenu;
    const bool add = addRect().contains(wx, wy) && pane.filterMenu;
    if (!preset && !add)
        return;
    Window::PopupMenu menu;
    if (preset)
        pane.presetMenu(menu, pane.target, nullptr);
    else
        pane.filterMenu(menu, pane.target, nullptr);
    menu.show();
}

void SettingHeader::procContextMenu(int, int)
{
    // The section-point commands of the gauge's menu belong to the gauge control, which
    // the toolkit does not offer yet.
}

void SettingHeader::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    auto& brushes = pane.windowService->brushes();
    using Id = Window::StyleBrushList;
    const auto& format = pane.windowService->controlFormat();
    painter.fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, brushes.get(Id::Grouping).argb());
    const Window::MouseRect gauge = gaugeRect();
    const auto& target = pane.target;
    const uint32_t text = brushes.get(Id::Text).argb();
    const uint32_t dim = brushes.get(Id::TextDisable).argb();
    if (target && gauge.w > 8) {
        // The object's frames across the gauge, its section points as ticks, the shown
        // section highlighted and the current frame as a line.
        const int left = gauge.x + 4;
        const int width = gauge.w - 8;
        const int length = std::max(int(target->end - target->start) + 1, 1);
        auto xOf = [&](int offset) { return left + int(int64_t(width) * offset / length); };
        const int barTop = gauge.y + gauge.h - 8;
        painter.fillRect(left, barTop, width, 4, brushes.get(Id::Border).argb());
        const auto& points = target->middlePoints;
        if (pane.sectionViewMode != 0 && pane.sectionCount > 0) {
            const int i = std::clamp(pane.sectionIndex, 0, int(points.size()));
            const int from = i == 0 ? 0 : points[size_t(i - 1)];
            const int to = i < int(points.size()) ? points[size_t(i)] : length;
            painter.fillRect(
                xOf(from), barTop, std::max(xOf(to) - xOf(from), 1), 4, brushes.get(Id::GroupingSelect).argb());
        }
        for (int32_t point : points)
            painter.fillRect(xOf(point), barTop - 3, 2, 10, text);
        if (frame >= target->start && frame <= target->end)
            painter.fillRect(
                xOf(frame - int(target->start)), gauge.y + 2, 2, gauge.h - 4, brushes.get(Id::BorderFocus).argb());
        const std::wstring label = std::to_wstring(frame - int(target->start) + 1) + L" / " + std::to_wstring(length);
        int labelWidth = 0;
        int labelHeight = 0;
        painter.measureText(label, format, labelWidth, labelHeight);
        // At the right end, clear of the frame mark at the object's start.
        const int labelLeft = std::max(left + width - labelWidth, left);
        painter.drawText(labelLeft, gauge.y + 1, left + width - labelLeft, barTop - gauge.y - 1, label, text, format);
    }
    // The two buttons: a preset mark (three lines) and a plus.
    const uint32_t ink = buttonsEnabled ? text : dim;
    const Window::MouseRect p = presetRect();
    for (int k = 0; k < 3; ++k)
        painter.fillRect(p.x, p.y + k * p.h / 3 + 1, p.w, 2, ink);
    const Window::MouseRect a = addRect();
    painter.fillRect(a.x, a.y + a.h / 2 - 1, a.w, 2, ink);
    painter.fillRect(a.x + a.w / 2 - 1, a.y, 2, a.h, ink);
}

void SettingHeader::procPaint()
{
    if (!canPaint())
        return;
    window->beginPaint();
    Window::SurfacePainter painter(*window);
    paint(painter);
    window->endPaint();
}

} // namespace Component
