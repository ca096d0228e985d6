// The group heading row.
#include "ui/settings/EffectItemGroupLabelControl.h"

#include "effect/item/EffectItem.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingComponent.h"
#include "ui/settings/SettingText.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

EffectItemGroupLabelControl::EffectItemGroupLabelControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem* labelItem_)
    : EffectItemBaseControl(block_, effect_, block_.settingComponent.itemHeight + 2)
    , labelItem(labelItem_)
    , iconWidth(block_.settingComponent.itemHeight)
{
    // The block rebuilds its rows, this one among them, after the press has returned.
    clickAction = [this] {
        if (labelItem)
            block.toggleGroupFold(*labelItem);
    };
}

bool EffectItemGroupLabelControl::isFolded() const { return labelItem && labelItem->hidden != 0; }

void EffectItemGroupLabelControl::paintValue(Window::Painter& painter)
{
    const Window::MouseRect area = valueArea();
    const uint32_t ink = settingComponent.windowService->brushes().get(Window::StyleBrushList::Text).argb();
    // A triangle of stacked lines: pointing right while folded, down while open.
    const int cx = area.x + iconWidth / 2;
    const int cy = area.y + area.h / 2;
    for (int i = 0; i < 5; ++i) {
        if (isFolded())
            painter.fillRect(cx - 2 + i, cy - 4 + i, 1, 9 - 2 * i, ink);
        else
            painter.fillRect(cx - 4 + i, cy - 2 + i, 9 - 2 * i, 1, ink);
    }
    paintText(
        painter, labelItem ? SettingText::effect(labelItem->name) : std::wstring(), iconWidth + 2, 0, false, -1, true);
}

} // namespace Component
