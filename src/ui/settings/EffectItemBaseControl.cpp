// Place, background and actions shared by every item row.
#include "ui/settings/EffectItemBaseControl.h"

#include <algorithm>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/EffectItem.h"
#include "foundation/Exception.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingComponent.h"
#include "ui/settings/SettingGeometry.h"
#include "ui/settings/SettingText.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextClearButtonControl.h"

namespace Component {

// Base of the item rows in a setting block: it places the row, paints it in layers and carries its
// edits into the effect. Layout narrows the row to its share of the line, and valueArea derives
// the space for texts from the result. A full repaint goes ground, value, child controls and, for
// a disabled row, a veil on top. clickAction and hoverAction are optional hooks for input, and
// changeItem wraps a change in an update section with an undo step, then repaints.
EffectItemBaseControl::EffectItemBaseControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, int height)
    : WindowControl(block_, 0, 0, 0, height)
    , block(block_)
    , effect(effect_)
    , settingComponent(block_.settingComponent)
    , headerWidth(block_.settingComponent.headerWidth)
    , marginWidth(block_.settingComponent.marginWidth)
    , valueMarginLeft(block_.settingComponent.marginWidth)
{
    // A greyed row refuses the input of its slider, edit box and buttons as well.
    governsParts = true;
}

EffectItemBaseControl::~EffectItemBaseControl() = default;

// A row that uses makePathField has to override this, because the field's clear button calls it
// with an empty path.
void EffectItemBaseControl::updateFile(const std::wstring&)
{
    throw System::Exception("Component::EffectItemBaseControl::updateFile", "not implement.");
}

// Runs the base layout first, then cuts the resulting rectangle down to the part between
// layoutStart and layoutEnd. setRect takes edges, not sizes, and a negative height is raised to 0
// so that the bottom never lies above the top.
void EffectItemBaseControl::updateLayout()
{
    WindowControl::updateLayout();
    const auto [left, right] = SettingGeometry::rowSpan(fullRect.x, fullRect.w, layoutStart, layoutEnd);
    setRect(left, fullRect.y, right, fullRect.y + std::max(fullRect.h, 0));
}

// The area for texts, 2 pixels short of the row's bottom. With a row at x 10, 200 wide and 24
// high, and both margins 4, it starts at x 14 and is 192 wide and 22 high.
Window::MouseRect EffectItemBaseControl::valueArea() const
{
    return { fullRect.x + valueMarginLeft, fullRect.y, fullRect.w - valueMarginLeft - marginWidth, fullRect.h - 2 };
}

void EffectItemBaseControl::procLButtonDown(int, int)
{
    if (!clickAction)
        return;
    pressed = true;
    clickAction();
}

void EffectItemBaseControl::procMouseEnter()
{
    if (clickAction)
        repaint();
}

// Uses repaint because it always fills the ground; procPaint fills none for a row that is not
// hovered, so the hover colour would stay.
void EffectItemBaseControl::procMouseLeave()
{
    if (clickAction)
        repaint();
}

// The stored action captures this, so it must not be copied to anything that outlives the row.
void EffectItemBaseControl::setCommandCallback()
{
    hoverAction = [this] {
        Effect::EffectEvent event;
        event.code = Effect::EffectEvent::commandButton;
        effect->onEvent(event);
    };
}

void EffectItemBaseControl::procHover()
{
    if (hoverAction)
        hoverAction();
}

// Without always, only a hovered clickable row gets a ground here; the others draw over what is
// already there.
void EffectItemBaseControl::paintBackground(Window::Painter& painter, bool always)
{
    if (!always && !(clickAction && hover))
        return;
    auto& brushes = settingComponent.windowService->brushes();
    // A row of the block's output effect counts as a row of the block's main effect, so both light
    // up together when that effect has the focus.
    const Effect::EffectBase* shown = effect.get() == block.outputEffect.get() ? block.effect.get() : effect.get();
    if (shown != settingComponent.focusedEffect) {
        const int id = hover ? Window::StyleBrushList::GroupingHover : Window::StyleBrushList::Grouping;
        painter.fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h, brushes.get(id).argb());
    } else {
        painter.fillRect(fullRect.x + 2, fullRect.y + 2, fullRect.w - 4, fullRect.h - 4,
            brushes.get(Window::StyleBrushList::GroupingSelect).argb());
    }
}

void EffectItemBaseControl::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    paintBackground(painter, false);
    paintValue(painter);
}

void EffectItemBaseControl::procPaint()
{
    if (!canPaint())
        return;
    // A greyed row is drawn afresh from its ground, or its veil would darken each time.
    if (!enabled) {
        repaint();
        return;
    }
    settingComponent.paintInViewport([this](Window::Painter& painter) { paint(painter); });
    paintControls();
}

// Draws the row from its ground up. The veil has to come last, as it must also cover the child
// controls, which are painted outside the row's own painter call.
void EffectItemBaseControl::repaint()
{
    if (!canPaint() || !window)
        return;
    settingComponent.paintInViewport([this](Window::Painter& painter) {
        paintBackground(painter, true);
        paintValue(painter);
    });
    paintControls();
    paintDisabledCover();
}

void EffectItemBaseControl::paintDisabledCover()
{
    if (enabled || !canPaint())
        return;
    // The row's own ground, half see-through, over its texts and controls: the texts
    // keep their shapes at about the style's disabled text colour.
    auto& brushes = settingComponent.windowService->brushes();
    const int ground = fieldBrush();
    // Keeps the brush's colour and replaces its alpha by 0x80, about half: 0xff336699 becomes
    // 0x80336699.
    const uint32_t veil = (brushes.get(ground).argb() & 0x00ffffffu) | 0x80000000u;
    Window::MouseRect area = visibleRect;
    if (ground == Window::StyleBrushList::GroupingSelect) {
        // The focused effect's rows keep their 2-pixel border (see paintBackground).
        const int left = std::max(area.x, fullRect.x + 2);
        // For a row at y 100, 24 high, of which only y 110 to 124 is visible, the veil runs from
        // 110 to 122. The sizes are held at 0 or more below, for a visible part that lies wholly
        // within the border.
        const int top = std::max(area.y, fullRect.y + 2);
        const int right = std::min(area.x + area.w, fullRect.x + fullRect.w - 2);
        const int bottom = std::min(area.y + area.h, fullRect.y + fullRect.h - 2);
        area = { left, top, std::max(right - left, 0), std::max(bottom - top, 0) };
    }
    settingComponent.paintInViewport(
        [&area, veil](Window::Painter& painter) { painter.fillRect(area.x, area.y, area.w, area.h, veil); });
}

// Takes over the item's enabled state and returns whether it changed; painting the new state is
// left to the caller. A row without an item counts as enabled.
bool EffectItemBaseControl::followItemState()
{
    const Effect::EffectItem* item = getEffectItem();
    const bool on = !item || item->enabled != 0;
    if (on == enabled)
        return false;
    enabled = on;
    // Asked after enabled is set, since a part of this row answers according to the row's state; a
    // control that no longer takes input must not keep the keyboard focus.
    if (Window::WindowMouse* focus = mouseService->focusMouse(); focus && !focus->acceptsInput())
        mouseService->killFocus(nullptr);
    return true;
}

} // namespace Component

namespace Component {

void EffectItemBaseControl::paintText(
    Window::Painter& painter, const std::wstring& text, int x, int w, bool centre, int brush, bool small)
{
    auto& service = *settingComponent.windowService;
    Window::TextFormat format = service.controlFormat();
    if (small)
        format.pixelSize = std::max(format.pixelSize * 4 / 5, 1);
    const Window::MouseRect area = valueArea();
    // A positive w is the width itself; otherwise the text gets the rest of the area after x, less
    // the size of w. With an area 192 wide, x 10 and w -20, that is 162.
    const int width = w > 0 ? w : std::max(area.w - x + w, 0);
    int tw = 0;
    int th = 0;
    painter.measureText(text, format, tw, th);
    // Centring a text 62 wide in 162 shifts it by 50. A text wider than its space starts at the
    // left edge and is cut to the width on drawing.
    const int left = area.x + x + (centre ? std::max((width - tw) / 2, 0) : 0);
    const uint32_t colour = service.brushes().get(brush < 0 ? Window::StyleBrushList::Text : brush).argb();
    painter.drawText(left, area.y + (area.h - th) / 2, std::min(tw, std::max(area.x + x + width - left, 0)), th, text,
        colour, format);
}

// The same choice of ground as paintBackground but without hover, so the path field and the veil
// match the row at rest.
int EffectItemBaseControl::fieldBrush() const
{
    const Effect::EffectBase* shown = effect.get() == block.outputEffect.get() ? block.effect.get() : effect.get();
    return shown == settingComponent.focusedEffect ? Window::StyleBrushList::GroupingSelect
                                                   : Window::StyleBrushList::Grouping;
}

// Reads the name from the row's item without a null check, so it is only for rows that have one.
std::unique_ptr<Control::TextButtonControl> EffectItemBaseControl::makeNameButton(std::function<void()> onClick)
{
    auto name = std::make_unique<Control::TextButtonControl>(*this, marginWidth, 0, headerWidth, -2, 1);
    name->text = SettingText::effect(getEffectItem()->name);
    name->onClick = [onClick = std::move(onClick)](Control::ButtonControl&) { onClick(); };
    return name;
}

// The field starts after the name column: with margin 4 and header width 100 at x 108. Its
// callbacks capture the row, so the field must not outlive it.
std::unique_ptr<Control::TextClearButtonControl> EffectItemBaseControl::makePathField(std::function<bool()> canClear)
{
    auto field = std::make_unique<Control::TextClearButtonControl>(
        *this, marginWidth + headerWidth + marginWidth, 0, -marginWidth, -2);
    field->canClear = std::move(canClear);
    field->onClear = [this] { updateFile(L""); };
    field->onHover = [this] { procHover(); };
    field->backgroundBrush = [this] { return fieldBrush(); };
    return field;
}

void EffectItemBaseControl::setChangeFlags(Edit::UpdateSection& section) const
{
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.object = settingComponent.target;
}

// Only stores the share; the row moves at the next updateLayout.
void EffectItemBaseControl::placeInRow(float left, float right)
{
    layoutStart = left;
    layoutEnd = right;
    // Buttons that share a row meet without a double margin between them.
    valueMarginLeft = left > 0.0f ? 0 : marginWidth;
}

// Starts a step and records this effect and its counterparts in the other selected objects, so it
// must run before any of them is changed. Without an undo service it does nothing.
void EffectItemBaseControl::beginSelectionUndo()
{
    auto* undo = settingComponent.edit.undoService();
    if (!undo)
        return;
    undo->beginStep();
    undo->addEffectUndoUpdate(effect);
    auto scene = settingComponent.edit.currentScene();
    if (scene && settingComponent.target && !scene->selection.objects.empty())
        for (const auto& other : scene->getSelectedSameEffects(*settingComponent.target, effect))
            undo->addEffectUndoUpdate(other);
}

// Makes one undoable change to this row's effect only. The callback gets the section, so it can
// set further flags or record more effects before touching them.
void EffectItemBaseControl::changeItem(const std::function<void(Edit::UpdateSection& section)>& change)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setChangeFlags(section);
        section.beginUndoStep();
        section.undoService().addEffectUndoUpdate(effect);
        change(section);
        // Refreshes the row's value while the section is still open; the inner block then closes
        // the section before the row is repainted.
        updateValue();
    }
    repaint();
}

} // namespace Component
