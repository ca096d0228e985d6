// The toggle button row.
#include "ui/settings/EffectItemCheckButtonControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

EffectItemCheckButtonControl::EffectItemCheckButtonControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    layoutStart = item->rowLeft;
    layoutEnd = item->rowRight;
    // Buttons that share a row meet without a double margin between them.
    valueMarginLeft = item->rowLeft > 0.0f ? 0 : marginWidth;
    clickAction = [this] { toggle(); };
    updateValue();
}

void EffectItemCheckButtonControl::updateValue() { checked = item->value != 0; }

void EffectItemCheckButtonControl::toggle()
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(
            !checked, section, [](Effect::EffectItemCheckButton& target, bool value) { target.value = value ? 1 : 0; });
        updateValue();
    }
    repaint();
}

void EffectItemCheckButtonControl::paintValue(Window::Painter& painter)
{
    auto& service = *settingComponent.windowService;
    auto& brushes = service.brushes();
    using Id = Window::StyleBrushList;
    const Window::MouseRect area = valueArea();
    painter.fillRect(area.x, area.y + 1, area.w, area.h - 1, brushes.get(Id::Border).argb());
    painter.fillRect(area.x + 1, area.y + 2, area.w - 2, area.h - 3,
        brushes.get(checked ? Id::GroupingSelect : Id::Background).argb());
    const auto& format = service.controlFormat();
    int w = 0;
    int h = 0;
    painter.measureText(item->name, format, w, h);
    const int x = area.x + std::max((area.w - w) / 2, 2);
    painter.drawText(x, area.y + (area.h - h) / 2, std::max(area.x + area.w - x - 1, 0), h, item->name,
        brushes.get(checked ? Id::Text : Id::TextDisable).argb(), format);
}

} // namespace Component
