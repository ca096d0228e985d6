// Section gauge mapping, hit testing, menu and drawing.
#include "window/control/SettingHeaderGaugeControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

namespace {
const Window::MouseCursor hand { Window::MouseCursor::Shape::hand };

int sectionOf(const Edit::Object& object, int32_t frame) { return object.sectionIndexAtFrame(frame); }

// Returns the label untranslated when no translation service exists.
std::wstring menuText(const wchar_t* text)
{
    auto* service = System::Singleton<Translate::TranslateService>::findInstance();
    return service ? service->translate(text) : std::wstring(text);
}
} // namespace

// Keeps references to the service and the commands, so both must outlive the gauge. The functions
// in pane may be empty; their callers here test them first.
SettingHeaderGaugeControl::SettingHeaderGaugeControl(Window::LayoutVector& area, int x, int y, int w, int h,
    Edit::EditService& service, Edit::EditCommand& commands, Pane pane)
    : WindowControlRenderTarget(area, x, y, w, h)
    , service_(service)
    , commands_(commands)
    , pane_(std::move(pane))
{
}

// Boundaries are stored as offsets from the object's start. With start 100, end 199 and offsets 30
// and 60, points 0 to 3 are 100, 130, 160 and 200, so section k runs from point k up to, but not
// including, point k + 1. Needs an object.
int32_t SettingHeaderGaugeControl::pointFrame(int k) const
{
    int n = int(object->middlePoints.size());
    if (k <= 0)
        return object->start;
    if (k > n)
        return object->end + 1;
    return object->start + object->middlePoints[size_t(k - 1)];
}

// Leaves one text line under the bar for the times. Sizes stop at 0 when the control is too small
// for its margins.
void SettingHeaderGaugeControl::updateBar()
{
    int w = 0;
    int lineHeight = 0;
    measure(L"0", controlFont(), w, lineHeight);
    barWidth = std::max(0, fullRect.w - 2 * sideMargin);
    barHeight = std::max(0, fullRect.h - topMargin - lineHeight);
}

// Maps the first frame to 0 and the last to barWidth - 1: with 100 frames and a width of 397,
// offset 50 lands on 200. The product is 64-bit so long scenes do not overflow. On false, x keeps
// the caller's value.
bool SettingHeaderGaugeControl::xOfFrame(int32_t frame, int& x) const
{
    int64_t offset = int64_t(frame) - firstFrame;
    if (offset < 0 || offset >= frameCount)
        return false;
    x = barWidth < 2 || frameCount < 2 ? 0 : int(offset * (barWidth - 1) / (frameCount - 1));
    return true;
}

// Takes x from the control's left edge, margin included, and rounds to the nearest frame by adding
// half the width before dividing. The result is not limited: a pointer beside the bar can give a
// frame outside the object, so callers clamp it or check it.
int32_t SettingHeaderGaugeControl::frameAtPointer(int x) const
{
    int32_t start = object ? object->start : firstFrame;
    if (barWidth < 2 || frameCount < 2)
        return start;
    return start + int32_t((int64_t(frameCount - 1) * (x - sideMargin) + barWidth / 2) / (barWidth - 1));
}

// Picks the nearer end of the section under the pointer, the left one on a tie, then accepts it
// only within 8 pixels. With points at 100 and 130, frame 118 chooses 130. Gives the point's
// index, or -1 for none.
int SettingHeaderGaugeControl::hitTestPoint(int x) const
{
    if (!object)
        return -1;
    int32_t f = frameAtPointer(x);
    int s = sectionOf(*object, f);
    int candidate = 0;
    if (s >= 0) {
        int32_t a = pointFrame(s);
        int32_t b = pointFrame(s + 1);
        candidate = std::abs(int64_t(f) - b) < std::abs(int64_t(f) - a) ? s + 1 : s;
    }
    int32_t frame = pointFrame(candidate);
    // The tolerance is turned into frames by mapping x - 8 and x + 8, so it stays the same on
    // screen at whatever length the bar shows.
    return frame >= frameAtPointer(x - 8) && frame <= frameAtPointer(x + 8) ? candidate : -1;
}

void SettingHeaderGaugeControl::seekToPointer(int x)
{
    updateBar();
    if (barWidth < 2 || frameCount < 2 || !object)
        return;
    service_.setCurrentFrame(std::clamp(frameAtPointer(x), object->start, object->end));
}

// Margins and marks follow the control's height: 48 gives a mark height of 8, a side margin of 12
// and a top margin of 11. updateBar needs the new margins, so it runs last.
void SettingHeaderGaugeControl::procMove()
{
    markHeight = int(std::lround(fullRect.h * 0.125)) + 2;
    sideMargin = int(std::lround(fullRect.h * 0.25));
    topMargin = int(std::lround(fullRect.h / 4.5));
    updateBar();
}

void SettingHeaderGaugeControl::procMouseMove(int x, int)
{
    // Mouse positions are relative to the visible part, while the bar is laid out from the full
    // rectangle.
    x += visibleRect.x - fullRect.x;
    updateBar();
    int point = hitTestPoint(x);
    if (point != hoveredPoint) {
        hoveredPoint = point;
        procPaint();
    }
    int section = -1;
    // In mode 2 the pointer picks no section; procPaint and the menu use the selected point
    // instead.
    if (object && (!pane_.sectionViewMode || pane_.sectionViewMode() != 2)) {
        section = sectionOf(*object, frameAtPointer(x));
        int count = pane_.sectionCount ? pane_.sectionCount() : object->sectionCount();
        // Beside the bar the nearest section still counts, because the index is held between 0 and
        // count - 1.
        section = std::clamp(section, 0, std::max(count - 1, 0));
    }
    if (section != hoveredSection) {
        hoveredSection = section;
        procPaint();
    }
    if (hoveredPoint >= 0)
        mouseService->setCurrentCursor(hand);
}

void SettingHeaderGaugeControl::procMouseLeave()
{
    hoveredPoint = -1;
    // An open menu may act on the hovered section, so its highlight stays until the menu's own
    // callback clears it.
    if (!Window::PopupMenu::isMenuOpen())
        hoveredSection = -1;
    procPaint();
}

// Relies on hoveredPoint from the last mouse move. A press on a point goes exactly to its frame,
// any other press to the frame under the pointer. procDrag uses its x as a position, not a
// distance, hence the drag origin of 0, 0.
void SettingHeaderGaugeControl::procLButtonDown(int x, int)
{
    if (!object)
        return;
    x += visibleRect.x - fullRect.x;
    if (hoveredPoint >= 0) {
        mouseService->beginDrag(0, 0, hand);
        // The last point lies one past the object's end, so the clamp turns it into the last
        // frame.
        service_.setCurrentFrame(std::clamp(pointFrame(hoveredPoint), object->start, object->end));
    } else {
        mouseService->beginDrag(0, 0, Window::MouseCursor::arrow);
        seekToPointer(x);
    }
}

// Dragging moves only the current frame, even when the press was on a boundary; the boundary
// itself stays put.
void SettingHeaderGaugeControl::procDrag(int x, int)
{
    mouseService->setCurrentCursor(Window::MouseCursor::arrow);
    seekToPointer(x);
}

// One frame lasts videoScale / videoRate seconds: with 1001 and 30000, 30 frames are 1.001 s.
// Without a scene or a rate the result is 0.
double SettingHeaderGaugeControl::secondsOf(int64_t frames) const
{
    auto scene = service_.currentScene();
    if (!scene || scene->videoRate == 0)
        return 0.0;
    return double(frames) * double(scene->videoScale) / double(scene->videoRate);
}

// Cuts to hundredths instead of rounding: 83.456 becomes 01:23.45. The sign is taken off first so
// the fields stay positive, and minutes run past 59 because there is no hour field.
std::wstring SettingHeaderGaugeControl::formatTime(double seconds)
{
    const wchar_t* sign = seconds < 0 ? L"-" : L"";
    int64_t hundredths = int64_t(std::fabs(seconds) * 100.0);
    return System::formatString(
        L"%ls%02d:%02d.%02d", sign, int(hundredths / 6000), int(hundredths / 100 % 60), int(hundredths % 100));
}

// Shows the point's time in the scene and, in brackets, its time from the object's start. For the
// last point the second value is the object's full length.
void SettingHeaderGaugeControl::procHover()
{
    if (!object || object->layer == -1 || hoveredPoint < 0)
        return;
    int32_t frame = pointFrame(hoveredPoint);
    std::wstring text = System::formatString(L"%ls ( %ls )", System::formatTimeCode(secondsOf(frame)).c_str(),
        formatTime(secondsOf(int64_t(frame) - object->start)).c_str());
    Window::ToolTips::showAtCursor(text, -1);
}

void SettingHeaderGaugeControl::showContextMenu()
{
    Window::PopupMenu menu;
    // The menu items hold their own reference to this object and a copy of the frame, so they act
    // on what was shown even if the gauge is given another object meanwhile.
    std::shared_ptr<Edit::Object> target = object;
    if (target) {
        int32_t frame = currentFrame;
        int selected = pane_.selectedPoint ? pane_.selectedPoint() : -1;
        int n = int(target->middlePoints.size());
        int mode = pane_.sectionViewMode ? pane_.sectionViewMode() : 0;
        int count = pane_.sectionCount ? pane_.sectionCount() : target->sectionCount();
        int section = mode == 2 ? selected : hoveredSection;
        int position = 0;
        // position must match the item's place in the menu, since items are enabled by position.
        // The separator below takes a place too and is counted by hand.
        auto add = [&](const wchar_t* label, bool enabled, std::function<void()> run) {
            menu.insertItem(menuText(label), std::move(run));
            menu.enableByPosition(position++, enabled);
        };
        add(L"カーソル位置に中間点を追加", target->isSectionSplitFrame(frame),
            [this, target, frame] { commands_.createSection(target, frame); });
        // Points 0 and n + 1 are the object's own ends, so only the boundaries between them can be
        // deleted.
        add(L"中間点を削除", selected >= 1 && selected <= n,
            [this, target, selected] { commands_.deleteSection(target, selected); });
        menu.insertSeparator();
        ++position;
        add(L"中間点を均等配置", count >= 2, [this, target] { commands_.changeSectionSpaceEvenly(target); });
        add(L"選択区間の長さを変更", section != -1,
            [this, target, section] { commands_.changeSectionLength(target, section); });
        menu.insertSeparator();
    }
    // The pane's own entries are added even when no object is shown.
    if (pane_.addOptionsMenu)
        pane_.addOptionsMenu(menu);
    menu.show([this] {
        hoveredSection = -1;
        procPaint();
    });
}

void SettingHeaderGaugeControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(StyleBrushList::Grouping));
    updateBar();
    if (barWidth == 0)
        return;
    const int W = barWidth;
    const int c = markHeight;
    const int ox = r.x + sideMargin;
    const int oy = r.y + topMargin;
    uint32_t border = color(StyleBrushList::Border);
    painter->fillRect(ox, oy, W, c, color(StyleBrushList::Background));
    painter->fillRect(ox, oy + c, W, barHeight - c, color(StyleBrushList::ObjectVideoSelect - 1));
    auto vertical = [&](int x, int top, uint32_t ink) { painter->fillRect(ox + x, oy + top, 1, barHeight - top, ink); };
    const Window::TextFormat& font = controlFont();
    // Draws text ending at right and returns its width, so that the next text can be placed to its
    // left.
    auto rightText = [&](const std::wstring& text, int right, uint32_t ink) {
        int tw = 0;
        int th = 0;
        measure(text, font, tw, th);
        painter->drawText(ox + right - tw, oy + barHeight - 1, tw + 1, th, text, ink, font);
        return tw;
    };
    if (!object) {
        vertical(0, 0, border);
        vertical(W - 1, 0, border);
        rightText(L"--:--.-- / --:--.--", W - 1, color(StyleBrushList::TextDisable));
        return;
    }
    int n = int(object->middlePoints.size());
    int mode = pane_.sectionViewMode ? pane_.sectionViewMode() : 0;
    int selected = pane_.selectedPoint ? pane_.selectedPoint() : -1;
    int count = pane_.sectionCount ? pane_.sectionCount() : object->sectionCount();
    int highlight = hoveredSection;
    // A hovered section wins. Otherwise mode 2 highlights the section of the selected point, but
    // not when the object has just one section.
    if (highlight < 0 && mode == 2 && count >= 2 && selected >= 0)
        highlight = selected;
    if (highlight >= 0) {
        int a = -1;
        int b = W - 1;
        if (!xOfFrame(pointFrame(highlight), a))
            a = -1;
        // The last section has no boundary after it, so its highlight runs to the right border.
        if (highlight + 1 <= n && !xOfFrame(pointFrame(highlight + 1), b))
            b = W - 1;
        painter->fillRect(ox + a, oy + c, b - a, barHeight - c, color(StyleBrushList::ObjectVideoSelect));
    }
    // Drawn after the highlight, which would otherwise cover the left border.
    vertical(0, 0, border);
    vertical(W - 1, 0, border);
    auto pointMark = [&](int x, uint32_t ink) {
        vertical(x, c, ink);
        painter->fillEllipse(float(ox + x) - 2.0f, float(oy + c / 2 - 1) - 2.0f, 4.0f, 4.0f, ink);
    };
    int previous = -1;
    for (int k = 1; k <= n; ++k) {
        int x = 0;
        // Boundaries that fall on the same pixel as the one before are drawn once. Starting from
        // -1 lets a mark at 0 through.
        if (xOfFrame(pointFrame(k), x) && x != previous)
            pointMark(x, border);
        previous = x;
    }
    uint32_t select = color(StyleBrushList::BorderSelect);
    if (hoveredPoint == 0) {
        vertical(0, 0, select);
    } else if (hoveredPoint == n + 1) {
        vertical(W - 1, 0, select);
    } else if (hoveredPoint > 0) {
        int x = 0;
        if (xOfFrame(pointFrame(hoveredPoint), x))
            pointMark(x, select);
    }
    auto pointTriangle = [&](int k) {
        int x = W - 1;
        // Point count is the object's end and sits on the right border; other points outside the
        // bar get no triangle.
        if (k < count && !xOfFrame(pointFrame(k), x))
            return;
        uint32_t ink = k == hoveredPoint ? select : color(StyleBrushList::ObjectSection);
        float xy[6] = { float(ox + x - c + 2), float(oy + 1), float(ox + x + c - 1), float(oy + 1),
            float(ox + x) + 0.5f, float(oy + c) };
        painter->fillPolygon(xy, 3, ink);
    };
    if (selected >= 0) {
        pointTriangle(selected);
        // In mode 2 the selection is a whole section, so both of its ends are marked.
        if (mode == 2)
            pointTriangle(selected + 1);
    }
    // Both ends belong to the object, so 100 to 199 is 100 frames.
    int64_t length = int64_t(object->end) - object->start + 1;
    int lengthWidth = rightText(L" " + formatTime(secondsOf(length)), W - 1, color(StyleBrushList::Text));
    bool inside = currentFrame >= object->start && currentFrame <= object->end;
    // The length is drawn first because its width decides where the current offset ends. Before
    // the object's start the offset is negative and shows a minus sign; outside the object it is
    // greyed.
    rightText(formatTime(secondsOf(int64_t(currentFrame) - object->start)) + L" /", W - 1 - lengthWidth,
        color(inside ? StyleBrushList::Text : StyleBrushList::TextDisable));
    // Drawn last so that the current frame stays visible over marks and highlight.
    int x = 0;
    if (xOfFrame(currentFrame, x))
        vertical(x, 0, color(StyleBrushList::FrameCursor));
}

} // namespace Control
