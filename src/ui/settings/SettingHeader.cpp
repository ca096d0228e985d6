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
#include "window/control/SettingHeaderGaugeControl.h"

namespace Component {

// The pane's scroll bar size, edit service and dialogs must be set before this runs, as the base
// class, the gauge and the commands take them here. A height of 40 gives a margin of 10 and icons
// of 20.
SettingHeader::SettingHeader(Window::LayoutVector& area, SettingComponent& pane_, int height)
    : WindowControl(area, 0, 0, -pane_.scrollBarSize, height)
    , pane(pane_)
    , margin(height / 4)
    , iconSize(height / 2)
    , commands(pane_.edit, pane_.dialogs)
{
    contextMenuEnabled = true;
    wheelEnabled = true;
    Control::SettingHeaderGaugeControl::Pane link;
    // The links read the pane at each call, so a new target or section index needs no copying into
    // the gauge; -1 stands for no target.
    link.sectionViewMode = [this] { return int(pane.sectionViewMode); };
    link.selectedPoint = [this] { return pane.target ? pane.sectionIndex : -1; };
    link.sectionCount = [this] { return pane.sectionCount; };
    link.addOptionsMenu = [this](Window::BaseMenu& menu) { pane.fillOptionMenu(menu); };
    // One above the strip, so that presses on the gauge reach it; the wheel and the
    // context menu, which it does not take, fall through to the strip.
    ++area.zOrder;
    // The width left free at the right must match presetRect and addRect: 50 pixels beside the
    // scroll bar for a height of 40.
    gauge = std::make_unique<Control::SettingHeaderGaugeControl>(
        area, 0, 0, -(pane.scrollBarSize + margin + 2 * iconSize), height, pane.edit, commands, std::move(link));
    // Put back so that controls added to the area later are not raised with the gauge.
    --area.zOrder;
}

// Defined here because the gauge's type is only declared in the header, and unique_ptr needs the
// full type to delete it.
SettingHeader::~SettingHeader() = default;

Window::MouseRect SettingHeader::presetRect() const
{
    const int left = fullRect.x + fullRect.w - (margin + 2 * iconSize);
    return { left, fullRect.y + margin, iconSize, fullRect.h - 2 * margin };
}

Window::MouseRect SettingHeader::addRect() const
{
    // In a strip 300 wide at x 0, with margin 10 and icons of 20, the preset button covers 250 to
    // 270 and this one 275 to 295.
    const int left = fullRect.x + fullRect.w - (margin + 2 * iconSize) + iconSize + margin / 2;
    return { left, fullRect.y + margin, iconSize, fullRect.h - 2 * margin };
}

void SettingHeader::refresh()
{
    buttonsEnabled = pane.target != nullptr;
    // Without a scene the last known frame is kept.
    if (auto scene = pane.edit.currentScene())
        frame = scene->cursorFrame;
    gauge->object = pane.target;
    gauge->firstFrame = pane.target ? pane.target->start : 0;
    // The end frame is inclusive, hence the 1: start 100 and end 149 make 50 frames.
    gauge->frameCount = pane.target ? pane.target->end - pane.target->start + 1 : 0;
    gauge->currentFrame = frame;
    procPaint();
}

void SettingHeader::setFrame(int frame_)
{
    frame = frame_;
    gauge->currentFrame = frame;
    // Only the gauge depends on the frame, so the strip and its buttons are not repainted.
    gauge->procPaint();
}

void SettingHeader::procWheel(int, int, int delta)
{
    const auto& target = pane.target;
    auto scene = pane.edit.currentScene();
    if (!target || !scene)
        return;
    const int now = scene->cursorFrame;
    // The clamp also brings a cursor from outside the object to its nearest end: at 50 with a
    // target of 100 to 149, either direction gives 100. At an end the frame stays equal and no
    // change is sent.
    const int next = std::clamp(delta <= 0 ? now + 1 : now - 1, int(target->start), int(target->end));
    if (next != now)
        pane.edit.setCurrentFrame(next);
}

void SettingHeader::procLButtonDown(int x, int y)
{
    if (!buttonsEnabled)
        return;
    // The press comes relative to the strip, but the button rectangles are in window coordinates.
    const int wx = rect->x + x;
    const int wy = rect->y + y;
    // A button whose menu filler is empty counts as not hit, so calling the filler below cannot
    // throw for want of a function.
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
    if (pane.target)
        gauge->showContextMenu();
}

void SettingHeader::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    auto& brushes = pane.windowService->brushes();
    using Id = Window::StyleBrushList;
    painter.fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, brushes.get(Id::Grouping).argb());
    const uint32_t text = brushes.get(Id::Text).argb();
    const uint32_t dim = brushes.get(Id::TextDisable).argb();
    // The two buttons: a preset mark (three lines) and a plus.
    const uint32_t ink = buttonsEnabled ? text : dim;
    const Window::MouseRect p = presetRect();
    // Multiplying before dividing spreads the rounding: for a height of 20 the lines start at 1, 7
    // and 14.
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
    // The gauge comes after the strip, whose background fill would otherwise cover it.
    gauge->procPaint();
    window->endPaint();
}

} // namespace Component
