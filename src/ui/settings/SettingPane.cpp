// Creation of the object setting pane and the rows of the item kinds.
#include "ui/settings/SettingPane.h"

#include <cwchar>
#include <cwctype>

#include "edit/EditService.h"
#include "effect/item/ItemControlFactory.h"
#include "effect/movement/MovementList.h"
#include "ui/settings/EffectItemCheckButtonControl.h"
#include "ui/settings/EffectItemCheckControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectItemValueControl.h"
#include "ui/settings/EffectSetting.h"

namespace Component {

namespace {
std::shared_ptr<Effect::ItemControl> makeRow(Effect::ItemControlKind kind, Effect::ItemControlParent& parent,
    const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item)
{
    auto* block = dynamic_cast<EffectSetting*>(&parent);
    if (!block)
        return {};
    using Kind = Effect::ItemControlKind;
    switch (kind) {
    case Kind::Number:
        // Layer-object items ask for the same row, but hold no value points of their own.
        if (dynamic_cast<Effect::EffectItemNumber*>(&item))
            return std::make_shared<EffectItemNumberControl>(*block, effect, item);
        break;
    case Kind::Check:
        return std::make_shared<EffectItemCheckControl>(*block, effect, item);
    case Kind::CheckButton:
        return std::make_shared<EffectItemCheckButtonControl>(*block, effect, item);
    default:
        break;
    }
    // The rows of the other kinds come with their own parts; until then the value shows.
    return std::make_shared<EffectItemValueControl>(*block, effect, item);
}
} // namespace

std::vector<const Effect::MovementBase*> SettingPane::builtinMovements(const Effect::EffectItemNumber& item)
{
    std::vector<const Effect::MovementBase*> list;
    for (const auto& movement : Effect::MovementList::builtins())
        if (movement->listed)
            list.push_back(movement.get());
    if (item.extraMovements)
        item.extraMovements(list);
    return list;
}

std::optional<double> SettingPane::plainNumber(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const double value = std::wcstod(begin, &end);
    if (end == begin)
        return std::nullopt;
    while (*end && std::iswspace(static_cast<wint_t>(*end)))
        ++end;
    if (*end)
        return std::nullopt;
    return value;
}

SettingPane::SettingPane(Services services)
    : services_(std::move(services))
{
    Effect::ItemControlFactory::set(&makeRow);
    create();
}

SettingPane::~SettingPane()
{
    pane_.reset();
    Effect::ItemControlFactory::set({});
}

void SettingPane::create()
{
    pane_.reset();
    pane_ = std::make_unique<SettingComponent>(services_.window, services_.edit, services_.events, services_.style);
    auto& pane = *pane_;
    pane.calculator = services_.calculator ? services_.calculator : SettingComponent::Calculator(&plainNumber);
    pane.filterMenu = services_.filterMenu;
    pane.movementList = services_.movementList ? services_.movementList : &builtinMovements;
    pane.presetMenu = services_.presetMenu;
    if (services_.findKeyCommand)
        pane.findKeyCommand = services_.findKeyCommand;
    if (services_.heldModifiers)
        pane.heldModifiers = services_.heldModifiers;
    pane.dialogs = services_.dialogs;
    // Rebuilt from the loop by the window service, never from inside its own handler.
    pane.recreate = [this] {
        create();
        pane_->setVisible(true);
        return true;
    };
    services_.edit.setSettingPanes(&pane);
}

} // namespace Component
