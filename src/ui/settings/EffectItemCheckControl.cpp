// The check box row.
#include "ui/settings/EffectItemCheckControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

EffectItemCheckControl::EffectItemCheckControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    // A press anywhere on the row toggles, the same as one on the box.
    clickAction = [this] { toggle(); };
    updateValue();
}

void EffectItemCheckControl::updateValue() { checked = item->value != 0; }

void EffectItemCheckControl::toggle()
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(
            !checked, section, [](Effect::EffectItemCheck& target, bool value) { target.value = value ? 1 : 0; });
        updateValue();
    }
    repaint();
}

void EffectItemCheckControl::paintValue(Window::Painter& painter)
{
    auto& service = *settingComponent.windowService;
    auto& brushes = service.brushes();
    using Id = Window::StyleBrushList;
    const Window::MouseRect area = valueArea();
    const int box = std::max(area.h - 4, 4);
    const int x = area.x;
    const int y = area.y + (area.h - box) / 2;
    painter.fillRect(x, y, box, box, brushes.get(Id::Border).argb());
    painter.fillRect(x + 1, y + 1, box - 2, box - 2, brushes.get(checked ? Id::Border : Id::Grouping).argb());
    if (checked)
        painter.fillRect(x + 3, y + 3, box - 6, box - 6, brushes.get(Id::Text).argb());
    const auto& format = service.controlFormat();
    int w = 0;
    int h = 0;
    painter.measureText(item->name, format, w, h);
    const int labelX = x + settingComponent.itemHeight + 2 + marginWidth;
    painter.drawText(labelX, area.y + (area.h - h) / 2, std::max(area.x + area.w - labelX, 0), h, item->name,
        brushes.get(Id::Text).argb(), format);
}

} // namespace Component
