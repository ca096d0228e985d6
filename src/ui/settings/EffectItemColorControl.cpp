// Hex typing, preset colours, the screen pick and the swatch of a colour row.
#include "ui/settings/EffectItemColorControl.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "media/ColorConversion.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/BitmapButtonControl.h"
#include "window/control/ButtonInputControl.h"
#include "window/control/TextIconButtonControl.h"

namespace Component {

using Effect::EffectItemColor;

namespace {
// Clears unspecified along with storing the channels, so a concrete colour always ends the
// unspecified state. commitColor() hands this function to setItemValue(), and typed() calls it
// directly.
void storeColor(EffectItemColor& target, const Media::RGB8& colour)
{
    target.red = colour.r;
    target.green = colour.g;
    target.blue = colour.b;
    target.unspecified = 0;
}
} // namespace

EffectItemColorControl::EffectItemColorControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    auto& pane = settingComponent;
    const int h = pane.itemHeight;
    label = std::make_unique<Control::TextIconButtonControl>(*this, marginWidth, 0, headerWidth, -2);
    label->text = SettingText::effect(item->name);
    // Without a preset menu provider the name has nothing to open, so it is disabled and gets no
    // click handler.
    label->enabled = bool(pane.presetColorMenu);
    if (pane.presetColorMenu) {
        label->onClick = [this](Control::ButtonControl&) {
            Window::PopupMenu menu;
            fillPresetMenu(menu);
            menu.show();
        };
    }
    // The colour pane is offered only once the program has one.
    if (pane.showColorPane) {
        label->icon = &pane.windowService->icons().get(Window::IconBitmapList::ColorCircles);
        label->iconToolTip = SettingText::message(L"色を編集");
        label->onIconClick = [this](Control::TextIconButtonControl&) {
            // Both are tested again at click time, because the handler runs long after the row was
            // built and the pane may have no target by then.
            if (settingComponent.showColorPane && settingComponent.target)
                settingComponent.showColorPane(settingComponent.target, *item);
        };
    }
    // With a margin of 4 and a header of 100 the field starts at 108 and the pick button at 108 +
    // 100 + 2 = 210.
    const int inputX = marginWidth + headerWidth + marginWidth;
    input = std::make_unique<Control::ButtonInputControl>(*this, inputX, 0, headerWidth, -2);
    // The pattern and the filter let through letters beyond f, so whether a text is a colour is
    // decided by the parse in typed().
    input->pattern = hexPattern;
    input->edit->inputFilter = hexCharacters;
    if (item->type == Effect::EffectItem::typeColorOptional)
        input->placeholderText = SettingText::effect(L"未指定");
    // The three handlers share one undo step: the first opens it, typed() changes values within it
    // without opening another, and the last commits it.
    input->onChangeBegin = [this](Control::ButtonInputControl&) { beginTyping(); };
    input->onChange = [this](Control::ButtonInputControl& field) { typed(field.valueText); };
    input->onChangeEnd = [this](Control::ButtonInputControl&) { endTyping(); };
    block.joinEditFocusGroup(*input->edit);
    pickButton = std::make_unique<Control::BitmapButtonControl>(*this, inputX + headerWidth + 2, 0, h, -2);
    pickButton->bitmap = &pane.windowService->icons().get(Window::IconBitmapList::Eyedropper);
    pickButton->toolTip = SettingText::message(L"画面上から色を取得");
    pickButton->onClick = [this](Control::ButtonControl&) { startPick(); };
    updateValue();
}

EffectItemColorControl::~EffectItemColorControl()
{
    // A pick still pending forgets the row when it leaves the mouse service.
    pickButton.reset();
    // The parts were built with a reference to this row, so they are released here while the row
    // is still a complete object.
    input.reset();
    label.reset();
}

std::wstring EffectItemColorControl::hexText(const EffectItemColor& colour)
{
    if (colour.unspecified)
        return {};
    // Two digits for each channel and the terminator take 7 of the 8 places; 255, 128, 0 becomes
    // "ff8000".
    wchar_t text[8];
    std::swprintf(text, 8, L"%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

std::wstring EffectItemColorControl::decimalText(const EffectItemColor& colour, bool picking)
{
    // Tested before unspecified, because startPick() may clear an optional colour and the prompt
    // would then give way to an empty text.
    if (picking)
        return SettingText::effect(L"マウスクリックで色を取得");
    if (colour.unspecified)
        return {};
    return std::to_wstring(colour.red) + L"," + std::to_wstring(colour.green) + L"," + std::to_wstring(colour.blue);
}

float EffectItemColorControl::outlineGrey(uint8_t red, uint8_t green, uint8_t blue)
{
    const float luminance
        = 0.299f * float(red) / 255.0f + 0.587f * float(green) / 255.0f + 0.114f * float(blue) / 255.0f;
    const float grey = luminance < 0.5f ? luminance + 0.66f : luminance - 0.66f;
    return std::clamp(grey, 0.2f, 0.8f);
}

void EffectItemColorControl::updateValue()
{
    // While the field is being typed in it keeps what was typed.
    input->setText(hexText(*item), !input->edit->visible, false);
    // paintValue() draws this stored text, so updateValue() has to run after each change of the
    // item or of picking.
    valueText = decimalText(*item, picking);
}

Window::MouseRect EffectItemColorControl::swatchRect() const
{
    // Derived from the pick button's current rectangle, so the swatch follows whatever procMove()
    // lays out.
    const Window::MouseRect& p = pickButton->fullRect;
    return { p.x + p.w + marginWidth, p.y, settingComponent.itemHeight, p.h };
}

void EffectItemColorControl::procMove()
{
    label->updateLayout();
    label->procMove();
    input->updateLayout();
    input->procMove();
    pickButton->updateLayout();
}

void EffectItemColorControl::paintValue(Window::Painter& painter)
{
    const Window::MouseRect s = swatchRect();
    auto argb = [](float r, float g, float b) {
        // Adding 0.5 rounds to the nearest step: 0.66 * 255 is 168.3 and becomes 168.
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return 0xff000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
    };
    if (item->unspecified) {
        painter.strokeRect(s.x, s.y, s.w, s.h, 1, argb(0.66f, 0.66f, 0.66f));
    } else {
        // The fill is inset by one pixel on each side to leave room for the outline: a swatch 20
        // wide gets a fill of 18.
        painter.fillRect(
            s.x + 1, s.y + 1, s.w - 2, s.h - 2, 0xff000000u | item->red << 16 | item->green << 8 | item->blue);
        const float grey = outlineGrey(item->red, item->green, item->blue);
        painter.strokeRect(s.x, s.y, s.w, s.h, 1, argb(grey, grey, grey));
    }
    // The readout is drawn whole or not at all: a row too narrow for it would show a cut
    // "255,255,2", which reads as another colour.
    const Window::MouseRect area = valueArea();
    // paintText() counts x from the left edge of the value area while the swatch is in window
    // coordinates, hence the subtraction of area.x.
    const int x = s.x + s.w + marginWidth - area.x;
    int tw = 0;
    int th = 0;
    painter.measureText(valueText, settingComponent.windowService->controlFormat(), tw, th);
    if (tw <= area.w - x)
        paintText(painter, valueText, x, 0);
}

void EffectItemColorControl::paintControls()
{
    label->procPaint();
    input->procPaint();
    pickButton->procPaint();
}

// Works on a section the caller has already opened and adds the colour flag to the flags common to
// all rows.
void EffectItemColorControl::setColorFlags(Edit::UpdateSection& section) const
{
    setChangeFlags(section);
    section.updateColorSetting = true;
}

void EffectItemColorControl::beginTyping()
{
    // The records taken before the first key hold the colours the whole typing replaces.
    beginSelectionUndo();
}

// Stores each accepted text at once, in this item and in its counterparts in the other selected
// objects. It records no undo itself and relies on beginTyping() having done so before the first
// change.
void EffectItemColorControl::typed(const std::wstring& text)
{
    Edit::UpdateSection section(settingComponent.edit);
    setColorFlags(section);
    Media::RGB8 colour;
    bool unspecified = false;
    if (text.empty()) {
        // Only a colour that may be unspecified takes an empty text.
        if (item->type != Effect::EffectItem::typeColorOptional)
            return;
        unspecified = true;
    } else {
        try {
            // A false result and an exception are treated alike: the item keeps its last accepted
            // colour while the text is incomplete.
            if (!Media::parseRgbBytes(std::wstring_view(text), colour.r, colour.g, colour.b))
                return;
        } catch (const std::exception&) {
            return;
        }
    }
    // One function writes both the row's item and the copies, so they end up equal; the
    // unspecified state also zeroes the channels.
    auto store = [&](EffectItemColor& target) {
        if (unspecified) {
            target.red = target.green = target.blue = 0;
            target.unspecified = 1;
        } else {
            storeColor(target, colour);
        }
    };
    store(*item);
    ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
    const auto& target = settingComponent.target;
    if (target && section.scene && !section.scene->selection.objects.empty())
        for (const auto& other : section.scene->getSelectedSameEffects(*target, effect))
            if (auto* copy = dynamic_cast<EffectItemColor*>(ItemValueCommit::sameItem(*effect, *item, *other)))
                store(*copy);
    updateValue();
}

void EffectItemColorControl::endTyping()
{
    // Closes the step that beginTyping() left open; without an undo service there is nothing to
    // commit.
    if (auto* undo = settingComponent.edit.undoService())
        undo->commit();
    updateValue();
    repaint();
}

void EffectItemColorControl::commitColor(const Media::RGB8* colour)
{
    if (colour) {
        Edit::UpdateSection section(settingComponent.edit);
        setColorFlags(section);
        section.updateSetting = true;
        // Unlike typed(), this path needs no step opened beforehand: setItemValue() records undo,
        // stores the colour, tells the effect and copies it to the other selected objects.
        setItemValue(*colour, section, &storeColor);
        updateValue();
    } else {
        updateValue();
    }
    repaint();
}

void EffectItemColorControl::startPick()
{
    // Set before updateValue() below, so that the readout changes to the prompt. The row then
    // waits until procColorPick() brings the result.
    picking = true;
    Window::WindowMouseService::instance().startColorPick(*this);
    {
        Edit::UpdateSection section(settingComponent.edit);
        setColorFlags(section);
        section.updateSetting = true;
        // Only a colour that may be unspecified shows the pick as pending by clearing
        // itself; the undo step begins only then, so a pick that records nothing leaves
        // the history (and its redo steps) and the changed mark alone.
        if (item->type == Effect::EffectItem::typeColorOptional && !item->unspecified) {
            section.beginUndoStep();
            // Only this row's effect is recorded, as clearing the colour here does not touch the
            // other selected objects.
            section.undoService().addEffectUndoUpdate(effect);
            item->red = item->green = item->blue = 0;
            item->unspecified = 1;
        }
        updateValue();
    }
    repaint();
}

void EffectItemColorControl::procColorPick(const Window::PickedColor* colour)
{
    // Reset before commitColor(), whose updateValue() would otherwise show the prompt again
    // instead of the colour.
    picking = false;
    if (!colour) {
        commitColor(nullptr);
        return;
    }
    // A pointer keeps "no colour" apart from black: a picked black arrives as 0, 0, 0 and is
    // stored like any other colour.
    const Media::RGB8 bytes { colour->r, colour->g, colour->b };
    commitColor(&bytes);
}

void EffectItemColorControl::fillPresetMenu(Window::BaseMenu& menu)
{
    if (!settingComponent.presetColorMenu)
        return;
    // The menu entries hand over float channels, which are converted to bytes and then take the
    // same path as a picked colour.
    settingComponent.presetColorMenu(menu, [this](float r, float g, float b) {
        const Media::RGB8 colour = Media::toRgb8({ r, g, b });
        commitColor(&colour);
    });
}

} // namespace Component
