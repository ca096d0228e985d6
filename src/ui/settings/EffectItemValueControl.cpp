// The read-only row.
#include "ui/settings/EffectItemValueControl.h"
#include "ui/settings/SettingText.h"

#include "effect/item/EffectItem.h"
#include "foundation/StringHelper.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingComponent.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

// Shows an item's name and value without any means to edit them. updateValue() turns the value
// into a cached string and paintValue() draws that string, so a changed value appears only once
// updateValue() has run again. A group label has no value: its cached text stays empty and its
// name may use the whole row.
EffectItemValueControl::EffectItemValueControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemBaseControl(block_, effect_, block_.settingComponent.itemHeight + 2)
    , item(&item_)
{
    updateValue();
}

void EffectItemValueControl::updateValue()
{
    text = item->type == Effect::EffectItem::typeGroupLabel ? std::wstring() : System::toWide(item->toString());
}

void EffectItemValueControl::paintValue(Window::Painter& painter)
{
    auto& service = *settingComponent.windowService;
    auto& brushes = service.brushes();
    using Id = Window::StyleBrushList;
    const auto& format = service.controlFormat();
    const Window::MouseRect area = valueArea();
    int w = 0;
    int h = 0;
    const std::wstring name = SettingText::effect(item->name);
    painter.measureText(name, format, w, h);
    const int y = area.y + (area.h - h) / 2;
    const bool label = item->type == Effect::EffectItem::typeGroupLabel;
    // With a header width of 100 and an area 300 wide, a name measuring 150 is cut to 100 in an
    // ordinary row but keeps its 150 as a group label.
    painter.drawText(
        area.x, y, std::min(w, label ? area.w : headerWidth), h, name, brushes.get(Id::Text).argb(), format);
    if (label)
        return;
    const int x = area.x + headerWidth + marginWidth;
    // In a row narrower than the header the remaining width would be negative, so it is held at 0.
    // The value shares the name's y and height, which puts both on one line.
    painter.drawText(x, y, std::max(area.x + area.w - x, 0), h, text, brushes.get(Id::TextDisable).argb(), format);
}

} // namespace Component
