// The check box row.
#include "ui/settings/EffectItemCheckControl.h"
#include "ui/settings/SettingText.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"
#include "window/control/CheckButtonControl.h"

namespace Component {

// Builds a row from a check box and a name that paintValue() draws beside it, since the box itself
// is given no text. A click on the box goes to commit(), one on the rest of the row to toggle().
// The box is created before updateValue() because box() dereferences it.
EffectItemCheckControl::EffectItemCheckControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemToggleControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    // The same figure as the row height passed to the base: an itemHeight of 20 gives a box 22
    // wide.
    const int size = settingComponent.itemHeight + 2;
    checkBox = std::make_unique<Control::CheckButtonControl>(*this, marginWidth, 0, size, -2);
    // Unticked and at rest the box blends with the row.
    checkBox->backgroundProvider = [this]() -> int {
        if (!checkBox->on && !checkBox->hover && !checkBox->pressed)
            return Window::StyleBrushList::Grouping;
        return checkBox->stateBrush();
    };
    checkBox->setClickCallback([this](Control::CheckButtonControl&) { commit(); });
    // A press anywhere else on the row toggles, the same as one on the box.
    clickAction = [this] { toggle(); };
    updateValue();
}

EffectItemCheckControl::~EffectItemCheckControl() = default;

void EffectItemCheckControl::paintValue(Window::Painter& painter)
{
    auto& service = *settingComponent.windowService;
    auto& brushes = service.brushes();
    const Window::MouseRect area = valueArea();
    const auto& format = service.controlFormat();
    int w = 0;
    int h = 0;
    const std::wstring name = SettingText::effect(item->name);
    painter.measureText(name, format, w, h);
    // The label starts one margin after the box: with area.x 100, a box of 22 and a margin of 4 it
    // starts at 126.
    const int labelX = area.x + checkBox->fullRect.w + marginWidth;
    // In a row too narrow for the label the remaining width would be negative, so it is held at 0:
    // an area of 20 from x 100 gives 120 - 126 = -6.
    painter.drawText(labelX, area.y + (area.h - h) / 2, std::max(area.x + area.w - labelX, 0), h, name,
        brushes.get(Window::StyleBrushList::Text).argb(), format);
}

} // namespace Component
