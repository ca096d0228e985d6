// Creation of the object setting pane and the rows of the item kinds.
#include "ui/settings/SettingPane.h"

#include "edit/EditService.h"
#include "effect/item/ItemControlFactory.h"
#include "effect/movement/MovementList.h"
#include "foundation/StringHelper.h"
#include "script/FieldCalculator.h"
#include "script/ScriptService.h"
#include "ui/settings/EffectItemButtonControl.h"
#include "ui/settings/EffectItemCheckButtonControl.h"
#include "ui/settings/EffectItemCheckControl.h"
#include "ui/settings/EffectItemColorControl.h"
#include "ui/settings/EffectItemComboFileControl.h"
#include "ui/settings/EffectItemFileControl.h"
#include "ui/settings/EffectItemFontSelectControl.h"
#include "ui/settings/EffectItemIntegerControl.h"
#include "ui/settings/EffectItemLayerRangeControl.h"
#include "ui/settings/EffectItemMaskSelectControl.h"
#include "ui/settings/EffectItemMediaFileControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectItemSceneControl.h"
#include "ui/settings/EffectItemSelectButtonControl.h"
#include "ui/settings/EffectItemSelectControl.h"
#include "ui/settings/EffectItemStringControl.h"
#include "ui/settings/EffectItemTextControl.h"
#include "ui/settings/EffectItemValueControl.h"
#include "ui/settings/EffectSetting.h"
#include "window/ShortcutTable.h"
#include "window/control/KeyState.h"
#include "window/control/SliderInputControl.h"

namespace Component {

namespace {
// Installed as the row factory by the SettingPane constructor. It picks the row class by kind, and
// gives an empty pointer when the parent is not an EffectSetting, since the rows are built on that
// block type.
std::shared_ptr<Effect::ItemControl> makeRow(Effect::ItemControlKind kind, Effect::ItemControlParent& parent,
    const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item)
{
    auto* block = dynamic_cast<EffectSetting*>(&parent);
    if (!block)
        return {};
    using Kind = Effect::ItemControlKind;
    // There is no default case: a kind not listed leaves the switch and gets the read-only value
    // row, just like a number kind whose item is not an EffectItemNumber.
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
    case Kind::Color:
        return std::make_shared<EffectItemColorControl>(*block, effect, item);
    case Kind::ComboFile:
        return std::make_shared<EffectItemComboFileControl>(*block, effect, item);
    case Kind::FontSelect:
        return std::make_shared<EffectItemFontSelectControl>(*block, effect, item);
    case Kind::MaskSelect:
        return std::make_shared<EffectItemMaskSelectControl>(*block, effect, item);
    case Kind::Scene:
        return std::make_shared<EffectItemSceneControl>(*block, effect, item);
    case Kind::Select:
        return std::make_shared<EffectItemSelectControl>(*block, effect, item);
    case Kind::SelectButton:
        return std::make_shared<EffectItemSelectButtonControl>(*block, effect, item);
    case Kind::Text:
        return std::make_shared<EffectItemTextControl>(*block, effect, item);
    case Kind::String:
        return std::make_shared<EffectItemStringControl>(*block, effect, item);
    case Kind::File:
        return std::make_shared<EffectItemFileControl>(*block, effect, item);
    case Kind::Integer:
        return std::make_shared<EffectItemIntegerControl>(*block, effect, item);
    case Kind::LayerRange:
        return std::make_shared<EffectItemLayerRangeControl>(*block, effect, item);
    case Kind::MediaFile:
        return std::make_shared<EffectItemMediaFileControl>(*block, effect, item);
    case Kind::Button:
        return std::make_shared<EffectItemButtonControl>(*block, effect, item);
    }
    // A layer-object item asks for a number row without holding value points: its value
    // shows, read only.
    return std::make_shared<EffectItemValueControl>(*block, effect, item);
}
} // namespace

// Collects the built-in movements marked as listed, in their own order, then lets the item change
// the list through its extraMovements. The result holds bare pointers and owns none of the
// movements.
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

// Sets the row factory and the slider hooks before create(), so that they are in place for
// whatever the new pane builds. The hooks are static and not tied to one instance: a second
// SettingPane would replace them, and destroying either would clear them for both.
SettingPane::SettingPane(Services services)
    : services_(std::move(services))
{
    Effect::ItemControlFactory::set(&makeRow);
    // The sliders read the pane's drag options and the expression reader while they run.
    Control::SliderInputControl::setSettingReader([this](const std::string& key, int fallback) {
        // The pane is looked up at each call, so the reader goes on working after a rebuild. While
        // create() is replacing the pane, pane_ is null and the sliders get their fallback.
        if (!pane_)
            return fallback;
        const auto& pane = *pane_;
        // The keys are spelled as the option names in SettingComponent; a key not handled here
        // gives the caller's fallback.
        if (key == "SliderMoveMode")
            return int(pane.sliderMoveMode);
        if (key == "SliderMoveRatio")
            return int(pane.sliderMoveRatio);
        if (key == "SliderDirectMove")
            return int(pane.sliderDirectMove);
        if (key == "SlideMouseHidden")
            return int(pane.slideMouseHidden);
        if (key == "SliderCursorHidden")
            return int(pane.sliderCursorHidden);
        return fallback;
    });
    if (services_.calculator) {
        // The lambda keeps its own copy of the calculator and widens the text, because the slider
        // hands over a narrow string while the calculator takes a wide one.
        Control::SliderInputControl::setCalculator(
            [calculator = services_.calculator](const std::string& text) { return calculator(System::toWide(text)); });
    }
    create();
}

// The pane goes first, while the factory and hooks its rows may use are still set. The hooks must
// then be cleared, because the setting reader holds this object's address and would outlive it.
SettingPane::~SettingPane()
{
    pane_.reset();
    Control::SliderInputControl::setCalculator({});
    Control::SliderInputControl::setSettingReader({});
    Effect::ItemControlFactory::set({});
}

// The returned function refers to the script service without owning it, so the service must
// outlive every copy, including the one given to the sliders. A failed evaluation gives nothing,
// which keeps it apart from a result of 0.
SettingComponent::Calculator SettingPane::scriptCalculator(const Plugin::ScriptService& scripts)
{
    return [&scripts](const std::wstring& text) -> std::optional<double> {
        const auto result = Plugin::FieldCalculator::evaluate(&scripts, text);
        return result.ok ? std::optional<double>(result.value) : std::nullopt;
    };
}

// Builds the pane and connects it, both at the start and on each rebuild. The services are copied
// and never moved out of services_, or a rebuilt pane would find its menus and dialogs empty.
void SettingPane::create()
{
    // The old pane is destroyed before the new one is made, so the two never exist side by side.
    pane_.reset();
    pane_ = std::make_unique<SettingComponent>(services_.window, services_.edit, services_.events, services_.style);
    auto& pane = *pane_;
    pane.filterMenu = services_.filterMenu;
    // With no list supplied, number rows offer the built-in movements instead of none.
    pane.movementList = services_.movementList ? services_.movementList : &builtinMovements;
    pane.presetMenu = services_.presetMenu;
    pane.switchMenu = services_.switchMenu;
    pane.inputMenu = services_.inputMenu;
    pane.outputMenu = services_.outputMenu;
    pane.showTimeControl = services_.showTimeControl;
    pane.timeControlChosen = services_.timeControlChosen;
    pane.sliderSettingDialog = services_.sliderSettingDialog;
    pane.openFile = services_.openFile;
    pane.fileFilter = services_.fileFilter;
    pane.presetColorMenu = services_.presetColorMenu;
    pane.fontMenu = services_.fontMenu;
    pane.showColorPane = services_.showColorPane;
    if (Window::ShortcutTable* shortcuts = services_.shortcuts) {
        // The shortcut table is held by bare pointer and must live as long as the pane.
        pane.findKeyCommand = [shortcuts](int key) { return shortcuts->findKeyCommand(key); };
    } else {
        std::function<int()> held = services_.heldModifiers;
        if (!held)
            held = &Control::KeyState::held;
        // Without a shortcut table a key stands for itself: its low twelve bits are kept, and
        // anything above them is replaced by the modifiers held at the moment of the call. A key
        // of 0x1041 is thus reduced to 0x41 before the held bits are added.
        pane.findKeyCommand = [held](int key) { return (key & 0xfff) | held(); };
    }
    // Rebuilt from the loop by the window service, never from inside its own handler.
    pane.recreate = [this] {
        create();
        // The create() call in the constructor is not followed by this, so only a rebuilt pane is
        // made visible here.
        pane_->setVisible(true);
        return true;
    };
    // Needed after each rebuild, not just the first time: the edit service was given the address
    // of the previous pane, which no longer exists. It comes last, when the callbacks above are
    // already set.
    services_.edit.setSettingPanes(&pane);
}

} // namespace Component
