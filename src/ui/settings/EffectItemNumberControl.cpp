// Sliders, point values and undo grouping of a number row.
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/SettingText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementBase.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingGeometry.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowService.h"
#include "window/control/SliderInputControl.h"

namespace Component {

using Effect::EffectItemNumber;

namespace {
// Setting values as the tooltip and the menu show them.
std::wstring joined(const std::vector<double>& values)
{
    // Each value is written with six decimals and then trimmed, so 0.5 and 0.25 give "0.5,0.25".
    // Anything finer than the sixth decimal is not shown.
    std::wstring text;
    for (double value : values) {
        if (!text.empty())
            text += L",";
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", value);
        std::string number = buffer;
        System::trimTrailingZeros(number);
        text += System::toWide(number);
    }
    return text;
}
} // namespace

// Builds both sliders even when the row shows one, so a change of view or section only has to
// move, hide or refill them. The start slider edits the point at shownIndex, the end slider the
// one after it.
EffectItemNumberControl::EffectItemNumberControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    auto& pane = settingComponent;
    auto make = [&] {
        auto slider = std::make_unique<Control::SliderInputControl>(*this, 0, 0, -2);
        slider->setExpressionInput(true);
        slider->positionBar = pane.sliderCursorHidden == 0;
        slider->hidePointerWhileDragging = pane.slideMouseHidden != 0;
        slider->buttonsHidden = pane.sliderButtonHidden != 0;
        if (item->zeroText)
            slider->zeroText = item->zeroText;
        setRangeOf(*slider);
        // Begin opens the undo step and end commits it; the value changes between them record
        // nothing of their own.
        slider->onChangeBegin = [this](Control::SliderInputControl&) { beginChange(); };
        slider->onChangeEnd = [this](Control::SliderInputControl&) {
            if (auto* undo = settingComponent.edit.undoService())
                undo->commit();
        };
        return slider;
    };
    startSlider = make();
    endSlider = make();
    startSlider->onValueChange = [this](Control::SliderInputControl& slider) {
        // shownIndex is read when the slider moves, so the write follows the section on show. With
        // three values an index of -1 is written to point 0 and an index of 3 to point 2.
        setPointValue(std::max(std::min(shownIndex, valueCount - 1), 0), slider.getValue());
    };
    endSlider->onValueChange = [this](Control::SliderInputControl& slider) {
        setPointValue(std::max(std::min(shownIndex + 1, valueCount - 1), 0), slider.getValue());
    };
    // The count comes first because getPointIndex reads it, and updateValue needs both the count
    // and the index.
    valueCount = static_cast<int>(item->values.size());
    shownIndex = getPointIndex();
    updateValue();
}

EffectItemNumberControl::~EffectItemNumberControl()
{
    startSlider.reset();
    endSlider.reset();
}

void EffectItemNumberControl::setRangeOf(Control::SliderInputControl& slider) const
{
    // With a scale of 100, a range of 0 to 1000 is shown as 0 to 10 in steps of 0.01. A scale of
    // zero or less counts as 1, which also avoids a division by zero.
    const double scale = item->scale > 0 ? item->scale : 1;
    slider.setRange(item->defaultValue / scale, item->minValue / scale, item->maxValue / scale, 1.0 / scale);
}

void EffectItemNumberControl::setValueFormat(
    std::function<double(double, bool)> toShown, std::function<double(double, bool)> fromShown, double step)
{
    // Both sliders get the mapping, the hidden one too, since it may be shown later. The range is
    // set again after the mapping, then the values and the layout are redone for the new format.
    for (Control::SliderInputControl* slider : { startSlider.get(), endSlider.get() }) {
        slider->setValueMapping(toShown, fromShown, step);
        setRangeOf(*slider);
    }
    updateValue();
    procMove();
}

bool EffectItemNumberControl::showsTwo() const
{
    return SettingGeometry::twoSliders(settingComponent.sectionViewMode, valueCount);
}

int EffectItemNumberControl::getPointIndex() const
{
    return SettingGeometry::shownPoint(settingComponent.sectionViewMode, valueCount, settingComponent.sectionIndex);
}

void EffectItemNumberControl::procMove()
{
    const int left = marginWidth + headerWidth + marginWidth;
    if (showsTwo()) {
        const int f = SettingGeometry::sliderWidth(fullRect.w, marginWidth, headerWidth);
        startSlider->layoutX = left;
        startSlider->layoutW = f;
        // Counted from the right edge: with a width of 80 and a margin of 4 the slider starts 84
        // from that edge and ends one margin short of it.
        endSlider->layoutX = -(f + marginWidth);
        endSlider->layoutW = f;
        endSlider->visible = true;
    } else {
        startSlider->layoutX = left;
        // A lone slider stretches from the name to one margin before the right edge.
        startSlider->layoutW = -marginWidth;
        endSlider->visible = false;
    }
    // A hidden slider's parts must not take input either.
    endSlider->button->visible = endSlider->visible;
    for (Control::SliderInputControl* slider : { startSlider.get(), endSlider.get() }) {
        slider->layoutY = 0;
        // The row is built itemHeight + 2 high, and the -2 takes the extra off again.
        slider->layoutH = -2;
        slider->updateLayout();
        slider->procMove();
    }
}

void EffectItemNumberControl::updateValue()
{
    // An item without values has no point to show, so the sliders keep what they have.
    if (item->values.empty())
        return;
    // The marks first: a value format shows the last point otherwise than the others.
    startSlider->startMark = shownIndex == 0;
    // With three values and shownIndex 1, the start slider shows point 1 and the end slider point
    // 2; only the end slider gets the end mark, as 1 + 2 equals the count.
    startSlider->endMark = shownIndex + 1 == valueCount;
    startSlider->setValue(item->valueAt(item->clampValueIndex(shownIndex)));
    if (showsTwo()) {
        // An index of -1 stands before the first point: the end slider then shows point 0 and
        // carries the start mark.
        endSlider->startMark = shownIndex == -1;
        endSlider->endMark = shownIndex + 2 == valueCount;
        endSlider->setValue(item->valueAt(item->clampValueIndex(shownIndex < 0 ? 0 : shownIndex + 1)));
    }
}

void EffectItemNumberControl::updateSection()
{
    const int index = getPointIndex();
    // Moving within the same section changes nothing on show, so there is no repaint.
    if (index == shownIndex)
        return;
    shownIndex = index;
    updateValue();
    // A greyed row keeps its veil over the new values.
    if (!enabled) {
        repaint();
        return;
    }
    startSlider->procPaint();
    endSlider->procPaint();
}

void EffectItemNumberControl::beginChange()
{
    // The step stays open until the change ends: a drag or a typed entry is one step.
    beginSelectionUndo();
}

// Writes one point of the focused item, tells the effect, then copies the value to the matching
// items of the selected objects. It records no undo, so beginChange has to have run first.
void EffectItemNumberControl::setPointValue(int index, double value)
{
    const auto& target = settingComponent.target;
    Edit::UpdateSection section(settingComponent.edit);
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.object = target;
    // The handlers clamp against valueCount, taken when the row was built; this tests the item's
    // present size, and also stops the index 0 they give for an item without values.
    if (index < 0 || index >= static_cast<int>(item->values.size()))
        return;
    item->setValue(value, index);
    ItemValueCommit::notifyItemChange(section, target, effect, *item);
    if (!target || !section.scene || section.scene->selection.objects.empty())
        return;
    for (const auto& other : section.scene->getSelectedSameEffects(*target, effect)) {
        auto* copy = dynamic_cast<EffectItemNumber*>(ItemValueCommit::sameItem(*effect, *item, *other));
        // An index means the same point only when movement and point count agree: point 2 is the
        // last of three values but does not exist in an item with two. Items that differ are left
        // alone.
        if (copy && copy->movement == item->movement && copy->values.size() == item->values.size())
            copy->setValue(value, index);
    }
}

void EffectItemNumberControl::paintValue(Window::Painter& painter)
{
    auto& service = *settingComponent.windowService;
    const auto& format = service.controlFormat();
    int w = 0;
    int h = 0;
    const std::wstring name = SettingText::effect(item->name);
    painter.measureText(name, format, w, h);
    const int x = fullRect.x + marginWidth;
    const uint32_t text = service.brushes().get(Window::StyleBrushList::Text).argb();
    const NameIcon icon = nameIcon();
    const Window::MouseRect r = nameIconRect();
    // The name gives way to the icon. With a margin of 4, a name width of 100 and an icon of 24,
    // the icon starts at 80 and the name gets 74.
    const int room = icon == NameIcon::none ? headerWidth : std::max(r.x - marginWidth - 2, 0);
    painter.drawText(x, fullRect.y + (fullRect.h - 2 - h) / 2, std::min(w, room), h, name, text, format);
    // Under 6 pixels the icon is left out, though the name has still been shortened for it.
    if (icon == NameIcon::none || r.w < 6)
        return;
    const float left = static_cast<float>(fullRect.x + r.x);
    const float top = static_cast<float>(fullRect.y + r.y);
    const float size = static_cast<float>(std::min(r.w, r.h));
    const float cx = left + size / 2;
    const float cy = top + size / 2;
    const float radius = size * 0.36f;
    if (icon == NameIcon::timeControl) {
        // A clock face: the ring, and hands at a quarter past twelve.
        constexpr int segments = 20;
        // Twenty chords of 18 degrees each; the last one ends where the first began and closes the
        // ring.
        for (int i = 0; i < segments; ++i) {
            const float a0 = 6.2831853f * i / segments;
            const float a1 = 6.2831853f * (i + 1) / segments;
            painter.drawLine(cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
                cy + radius * std::sin(a1), 1.2f, text);
        }
        painter.drawLine(cx, cy, cx, cy - radius * 0.7f, 1.5f, text);
        painter.drawLine(cx, cy, cx + radius * 0.55f, cy, 1.5f, text);
    } else {
        // Three slider lines with their knobs: the movement's settings.
        for (int i = 0; i < 3; ++i) {
            const float y = cy + (i - 1) * radius * 0.8f;
            painter.drawLine(cx - radius, y, cx + radius, y, 1.0f, text);
            // From top to bottom the knobs sit half a radius left of the centre, on it, and half a
            // radius right.
            const float knob = cx + (i - 1) * radius * 0.5f * (i == 1 ? -1.0f : 1.0f);
            painter.fillRect(static_cast<int>(knob - 1.5f), static_cast<int>(y - 1.5f), 3, 3, text);
        }
    }
}

EffectItemNumberControl::NameIcon EffectItemNumberControl::nameIcon() const
{
    const Effect::MovementBase* movement = item->movement;
    if (!movement)
        return NameIcon::none;
    // Time control is tested first, so a movement that also has parameters still shows the clock,
    // and a press opens the time control.
    if (movement->timeControl)
        return NameIcon::timeControl;
    return movement->defaultParams.empty() ? NameIcon::none : NameIcon::settings;
}

Window::MouseRect EffectItemNumberControl::nameIconRect() const
{
    // A square at the right end of the name column, in coordinates of the row: painting adds the
    // row's corner, and the pointer code subtracts it before testing.
    const int size = std::max(fullRect.h - 2, 0);
    return { marginWidth + headerWidth - size, 0, size, size };
}

std::wstring EffectItemNumberControl::nameToolTip() const
{
    const Effect::MovementBase* movement = item->movement;
    if (!movement)
        return {};
    std::wstring text = SettingText::effect(movement->name);
    // The parameters are added only for a movement that has defaults for them.
    if (!movement->defaultParams.empty())
        text += L" : " + joined(item->syncMovementParams());
    return text;
}

void EffectItemNumberControl::runIconAction()
{
    // Taken by value, so the dialog keeps working on this object even if the pane's target changes
    // meanwhile.
    const auto target = settingComponent.target;
    if (!target)
        return;
    switch (nameIcon()) {
    case NameIcon::timeControl:
        if (settingComponent.showTimeControl)
            settingComponent.showTimeControl(target, *item);
        break;
    case NameIcon::settings:
        Edit::EditCommand(settingComponent.edit, settingComponent.dialogs).showMovementSettingDialog(target, *item);
        break;
    case NameIcon::none:
        break;
    }
}

void EffectItemNumberControl::paintControls()
{
    startSlider->procPaint();
    if (endSlider->visible)
        endSlider->procPaint();
}

} // namespace Component

namespace Component {

namespace {
// Every item the change acts on: the group's members when the group is enabled.
std::vector<EffectItemNumber*> movingItems(EffectItemNumber& item)
{
    // A group that is switched off counts as none, and the item then changes alone.
    if (item.group && item.group->active)
        return item.group->members;
    return { &item };
}

} // namespace

void EffectItemNumberControl::procLButtonDown(int px, int py)
{
    // From the visible corner to the row's own corner (the row may be scrolled in part).
    const int x = visibleRect.x + px - fullRect.x;
    const int y = visibleRect.y + py - fullRect.y;
    // Only the margin and the name column react here; presses further right are ignored.
    if (x >= marginWidth + headerWidth)
        return;
    // The icon lies inside the name column, so it is tested before the rest of the column opens
    // the menu.
    if (nameIcon() != NameIcon::none && nameIconRect().contains(x, y))
        runIconAction();
    else
        showMovementMenu();
}

void EffectItemNumberControl::procMouseMove(int x, int y)
{
    // procHover gets no position, so the last one is kept here, already turned into row
    // coordinates.
    pointer_ = { visibleRect.x + x - fullRect.x, visibleRect.y + y - fullRect.y };
}

void EffectItemNumberControl::procHover()
{
    const auto [x, y] = pointer_;
    if (x < 0 || x >= marginWidth + headerWidth)
        return;
    if (nameIcon() != NameIcon::none && nameIconRect().contains(x, y))
        Window::ToolTips::showAtCursor(
            SettingText::message(nameIcon() == NameIcon::timeControl ? L"時間制御を編集" : L"設定値を変更"), -1);
    else if (const std::wstring text = nameToolTip(); !text.empty())
        Window::ToolTips::showAtCursor(text, -1);
}

void EffectItemNumberControl::showMovementMenu()
{
    Window::PopupMenu menu;
    fillMovementMenu(menu);
    // A chosen movement rebuilds the blocks from the loop: this row outlives the menu.
    menu.show();
}

void EffectItemNumberControl::fillMovementMenu(Window::BaseMenu& menu)
{
    const auto* current = item->movement;
    // The current movement is found by address, so the list has to hand out the same objects the
    // items point to.
    if (settingComponent.movementList)
        for (const Effect::MovementBase* movement : settingComponent.movementList(*item))
            menu.insertItem(SettingText::effect(movement->name), [this, movement] { updateMovement(movement); })
                .setRadioCheck()
                .setChecked(movement == current);
    // The entries below read the movement, so without one the menu ends here.
    if (!current)
        return;
    bool separated = false;
    // Puts the separator before the first flag only, and none if the movement offers no flag. The
    // entry's handler captures the bit by value because it runs after this function has returned.
    auto flag = [&](const std::wstring& text, int bit) {
        if (!separated)
            menu.insertSeparator();
        separated = true;
        menu.insertItem(text, [this, bit] { updateMovementFlag(bit); }).setChecked((item->flags & bit) != 0);
    };
    // A negative acceleration means the movement does not offer the flag; 0 offers it.
    // Deceleration works the same way.
    if (current->acceleration >= 0)
        flag(SettingText::menu(L"加速"), EffectItemNumber::flagAcceleration);
    if (current->deceleration >= 0)
        flag(SettingText::menu(L"減速"), EffectItemNumber::flagDeceleration);
    // Offered only for the settings 0 and 1, and not when the movement fixes its own number of
    // points.
    if ((current->ignoreMiddlePoints == 0 || current->ignoreMiddlePoints == 1) && current->fixedPointCount < 0)
        flag(SettingText::menu(L"中間点無視"), EffectItemNumber::flagIgnoreMiddlePoints);
    auto target = settingComponent.target;
    if (!current->defaultParams.empty()) {
        menu.insertSeparator();
        menu.insertItem(SettingText::menu(L"設定") + L" : " + joined(item->syncMovementParams()), [this, target] {
            Edit::EditCommand(settingComponent.edit, settingComponent.dialogs).showMovementSettingDialog(target, *item);
        });
    }
    if (item->group) {
        menu.insertSeparator();
        auto* group = item->group;
        menu.insertItem(SettingText::menu(L"グループ化") + L" " + group->getMemberLabel(&SettingText::effect),
                [this, target, group] {
                    Edit::EditCommand(settingComponent.edit, settingComponent.dialogs)
                        .toggleMovementGroup(target, *group, *item);
                })
            .setChecked(group->active != 0);
    }
}

void EffectItemNumberControl::updateMovement(const Effect::MovementBase* movement)
{
    const auto object = settingComponent.target;
    if (!object || !movement)
        return;
    System::Log::info("Component::EffectItemNumberControl::updateMovement", L"set move type [%ls] layer=%d frame=%d",
        movement->name, int(object->layer), int(object->start));
    // The section stays open to the end of the function, so the time-control hook below runs
    // before it closes.
    Edit::UpdateSection section(settingComponent.edit);
    EffectEditing::effectListFlags(section, object);
    section.beginUndoStep();
    ItemValueCommit::forEachSameItem(section, object, effect, *item,
        [&section, movement](const std::shared_ptr<Edit::Object>& each, EffectItemNumber& number) {
            // Items already on this movement are skipped before undo is recorded, so their values
            // and parameters are not reset.
            if (number.movement == movement)
                return;
            // The object is recorded before its items change, since undo needs the state from
            // before.
            section.undoService().addObjectUndoSection(each);
            for (EffectItemNumber* member : movingItems(number)) {
                member->movement = movement;
                // Middle points plus the start and the end: an object with 3 middle points asks
                // for 5 values. The movement is set first, so the resize and the defaults work
                // with the new one.
                member->resizeValues(static_cast<int>(each->middlePoints.size()) + 2);
                member->applyMovementDefaults(*each);
            }
        });
    // The time-control pane decides by its own setting whether it follows the choice.
    if (item->movement && item->movement->timeControl && settingComponent.timeControlChosen)
        settingComponent.timeControlChosen(object, *item);
}

void EffectItemNumberControl::updateMovementFlag(int bit)
{
    const auto object = settingComponent.target;
    if (!object || !item->movement)
        return;
    System::Log::info("Component::EffectItemNumberControl::updateMovementFlag",
        "toggle move flag [%d] layer=%d frame=%d", bit, int(object->layer), int(object->start));
    // The new state is taken from the focused item once and given to all. If the flag is off there
    // and on in another object, both end up on instead of swapping.
    const bool on = (item->flags & bit) == 0;
    const Effect::MovementBase* shown = item->movement;
    Edit::UpdateSection section(settingComponent.edit);
    EffectEditing::effectListFlags(section, object);
    section.beginUndoStep();
    ItemValueCommit::forEachSameItem(section, object, effect, *item,
        [&section, shown, bit, on](const std::shared_ptr<Edit::Object>& each, EffectItemNumber& number) {
            // Objects whose item uses another movement are passed over, since the menu offered the
            // flag for the shown movement.
            if (number.movement != shown)
                return;
            section.undoService().addObjectUndoSection(each);
            for (EffectItemNumber* member : movingItems(number)) {
                // Members already in the wanted state are skipped, so the toggle below can only
                // lead to that state.
                if (((member->flags & bit) != 0) == on)
                    continue;
                member->flags ^= bit;
                // The values are resized after the flag has changed, from the object's own middle
                // points, as when a movement is chosen.
                member->resizeValues(static_cast<int>(each->middlePoints.size()) + 2);
            }
        });
}

} // namespace Component
