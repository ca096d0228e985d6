// The time-control pane.
#include "ui/settings/EffectTimeSettingComponent.h"

#include <algorithm>
#include <filesystem>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemRef.h"
#include "effect/movement/MovementBase.h"
#include "effect/preset/MovementParamsDefine.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "ui/settings/EffectTimeSettingControl.h"
#include "ui/settings/SettingText.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowService.h"
#include "window/control/WindowTitleControl.h"

namespace Component {

namespace {

// Hosts the curve editor under a title bar and decides which number item it edits. A target comes
// from focus and scene events, the title's menu or a number row, and reaches the editor as object,
// effect and item together, after which the title is rebuilt. The end of an edit comes back
// through refresh, which reloads the curve or lets go of a target that no longer fits. Presets
// pass through the same editor as plain parameter lists. The event callbacks use the editor
// unchecked, so they are registered after it is created and removed before it is destroyed.
int layoutValue(const System::IniFile& style, const char* key, int fallback)
{
    return style.getSection("Layout").find(key).toInt(fallback);
}

constexpr int toolTipTime = 3000;

// The item's effect among the object's effects, or null.
std::shared_ptr<Effect::EffectBase> effectHolding(const Edit::Object& object, const Effect::EffectItem& item)
{
    // Items are matched by address, so only the very item this object holds is found; an equal
    // item of another object gives null.
    for (const auto& effect : object.effects)
        if (std::find(effect->items.begin(), effect->items.end(), &item) != effect->items.end())
            return effect;
    return nullptr;
}

// A number item need not have a movement, so the pointer is tested before the flag is read.
bool isTimeControlled(const Effect::EffectItemNumber& item) { return item.movement && item.movement->timeControl; }

} // namespace

EffectTimeSettingComponent::EffectTimeSettingComponent(Window::WindowService& service, Edit::EditService& edit,
    Event::EventService* events, const System::IniFile& style, System::IniFile& store,
    Effect::MovementParamsManager* presets)
    : WindowClient(service, paneTitle, "Window.setting.time", Placement { 0.5f, 0.4f, 0.8f, 0.7f, 3, false }, floatable)
    , presetFolder(System::FileName::expanded(L"%Default%"))
    , edit_(edit)
    , events_(events)
    , presets_(presets)
    , binding_(options, store)
    , itemHeight_(layoutValue(style, "SettingItemHeight", 20))
{
    // The layout root must be filled in before the title bar and editor are built on it. It points
    // at the pane's own rectangle instead of copying it, so a later procMove works from the
    // current size.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    titleBar_ = std::make_unique<WindowTitleControl>(
        root_, *this, itemHeight_, barTitle, &service.icons().get(Window::IconBitmapList::Clock), false);
    if (presets_) {
        auto& button = titleBar_->addIconButton(&Control::Glyph::arrowDown);
        button.toolTip = SettingText::message(L"制御点のプリセットを読込");
        button.onClick = [this](Control::ButtonControl&) { showPresetMenu(); };
    }
    titleBar_->addMenuButton();
    titleBar_->onClick = [this](WindowTitleControl&) { showTargetMenu(); };
    // The title bar's height is passed as the editor's y, which puts the editor directly below it.
    editor_ = std::make_unique<EffectTimeSettingControl>(root_, *this, edit_, itemHeight_);
    if (events_) {
        events_->focusObject.add(
            this, [this](const std::shared_ptr<Edit::Object>& object) { onFocusObjectChanged(object); });
        events_->currentFrame.add(this, [this](int frame) { editor_->updateFrame(frame); });
        // Without a scene a null object is passed, which drops the target. The frame is sent
        // separately because setTarget returns early for an unchanged target and would leave the
        // frame cursor where it was.
        events_->sceneSettings.add(this, [this](int) {
            auto scene = edit_.currentScene();
            onFocusObjectChanged(scene ? scene->focusObject : nullptr);
            if (scene)
                editor_->updateFrame(scene->cursorFrame);
        });
    }
    edit_.setTimePane(this);
}

EffectTimeSettingComponent::~EffectTimeSettingComponent()
{
    // Another pane may have registered since, and its entry must stay.
    if (edit_.timePane() == this)
        edit_.setTimePane(nullptr);
    // The callbacks capture this and dereference editor_, so they have to go before the editor
    // does.
    if (events_)
        events_->removeInstance(this);
    editor_.reset();
    titleBar_.reset();
}

void EffectTimeSettingComponent::procPaint()
{
    if (isHidden() || !window)
        return;
    titleBar_->procPaint();
    editor_->procPaint();
}

void EffectTimeSettingComponent::procMove() { root_.updateLayoutRect(); }

void EffectTimeSettingComponent::setVisible(bool visible)
{
    // The base call comes first because onFocusObjectChanged takes no target while isHidden()
    // holds.
    WindowClient::setVisible(visible);
    if (visible) {
        auto scene = edit_.currentScene();
        // A target that is still set is kept; only an empty editor looks to the focused object.
        if (!editor_->targetItem)
            onFocusObjectChanged(scene ? scene->focusObject : nullptr);
    }
}

std::wstring EffectTimeSettingComponent::targetTitle() const
{
    const EffectTimeSettingControl& editor = *editor_;
    if (!editor.targetItem)
        return {};
    const Effect::EffectItemRef ref { editor.targetObject, editor.targetEffect, editor.targetItem, {} };
    std::wstring text = ref.getGroupDisplayName();
    if (editor.targetItem->movement)
        text += L" " + SettingText::effect(editor.targetItem->movement->name);
    return text;
}

void EffectTimeSettingComponent::updateTitle()
{
    if (editor_->targetItem)
        titleBar_->setTitle(targetTitle());
    else
        titleBar_->updateTitle();
}

void EffectTimeSettingComponent::setTargetItem(
    const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item)
{
    if (!object)
        return;
    // An item that is not in the object ends the call here, with the window and the current target
    // untouched.
    auto effect = effectHolding(*object, item);
    if (!effect)
        return;
    // Showing the pane can make setVisible choose a target from the focus. Setting the requested
    // item afterwards lets it win.
    windowService->showWindowClient(*this);
    editor_->setTarget(object, effect, &item);
    updateTitle();
}

void EffectTimeSettingComponent::onTimeControlChosen(
    const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item)
{
    if (showWindowTargetMovement != 0)
        setTargetItem(object, item);
}

void EffectTimeSettingComponent::onFocusObjectChanged(const std::shared_ptr<Edit::Object>& object)
{
    // The object's first effect, or the drawing effect after its input.
    std::shared_ptr<Effect::EffectBase> effect;
    // A hidden pane leaves effect null, so a focus change while hidden also clears the old target.
    if (!isHidden() && object && !object->effects.empty()) {
        effect = object->effects.front();
        // With effects [input, drawing] the second one is searched; an input effect alone gives
        // null and the target is dropped.
        if (effect->type == Effect::EffectBase::typeInput)
            effect = object->effects.size() > 1 ? object->effects[1] : nullptr;
    }
    if (effect) {
        // The first time-controlled number item in the effect's own order becomes the target;
        // other kinds of item fail the cast and are passed over.
        for (Effect::EffectItem* item : effect->items) {
            auto* number = dynamic_cast<Effect::EffectItemNumber*>(item);
            if (number && isTimeControlled(*number)) {
                editor_->setTarget(object, effect, number);
                updateTitle();
                return;
            }
        }
    }
    if (editor_->clearTarget())
        updateTitle();
}

void EffectTimeSettingComponent::refresh(const std::shared_ptr<Edit::Object>& sectionObject)
{
    EffectTimeSettingControl& editor = *editor_;
    // A null sectionObject means the edit is not tied to one object, so the target is checked
    // anyway. An edit of a different object is ignored.
    if (!editor.targetItem || (sectionObject && sectionObject != editor.targetObject))
        return;
    const auto& object = editor.targetObject;
    // The order matters: targetItem is a raw pointer, so it is looked up by address in the
    // effect's items, and the effect in the object's list, before isTimeControlled reads through
    // it. An object on layer -1 counts as gone.
    const bool fits = object && object->layer != -1
        && std::find(object->effects.begin(), object->effects.end(), editor.targetEffect) != object->effects.end()
        && std::find(editor.targetEffect->items.begin(), editor.targetEffect->items.end(), editor.targetItem)
            != editor.targetEffect->items.end()
        && isTimeControlled(*editor.targetItem);
    if (fits) {
        // The points are loaded directly because setTarget would see the same target and return
        // without reading the changed curve.
        editor.setControlPoints(editor.targetItem->timeCurve);
        editor.procPaint();
        updateTitle();
    } else if (editor.clearTarget()) {
        updateTitle();
    }
}

void EffectTimeSettingComponent::fillTargetMenu(Window::BaseMenu& menu)
{
    auto scene = edit_.currentScene();
    const auto object = scene ? scene->focusObject : nullptr;
    for (const Effect::EffectItemRef& ref : Effect::EffectItemRef::collect(object)) {
        auto* number = dynamic_cast<Effect::EffectItemNumber*>(ref.item);
        if (!number)
            continue;
        // The callback keeps the object and effect beside the raw item pointer, since setTarget
        // needs all three when the entry is chosen.
        menu.insertItem(ref.getGroupDisplayName(),
                [this, object, effect = ref.effect, number] {
                    editor_->setTarget(object, effect, number);
                    updateTitle();
                })
            .setRadioCheck()
            .setChecked(number == editor_->targetItem);
    }
}

void EffectTimeSettingComponent::showTargetMenu()
{
    auto scene = edit_.currentScene();
    if (!scene || !scene->focusObject) {
        Window::ToolTips::showAtCursor(
            SettingText::message(L"設定対象のオブジェクトをフォーカスすると表示されます"), toolTipTime);
        return;
    }
    if (Effect::EffectItemRef::collect(scene->focusObject).empty()) {
        Window::ToolTips::showAtCursor(SettingText::message(L"時間制御の設定対象の項目がありません"), toolTipTime);
        return;
    }
    Window::PopupMenu menu;
    fillTargetMenu(menu);
    menu.show();
}

void EffectTimeSettingComponent::showPresetMenu()
{
    if (!editor_->targetItem) {
        Window::ToolTips::showAtCursor(
            SettingText::message(L"時間制御の設定対象を選択すると表示されます"), toolTipTime);
        return;
    }
    Window::PopupMenu menu;
    // The choice goes through applyControlPoints, so loading a preset is one undo step. Without
    // the hook the menu offers only saving.
    if (presetMenu)
        presetMenu(menu, [this](const std::vector<double>& list) { editor_->applyControlPoints(list); });
    menu.insertSeparator();
    menu.insertItem(SettingText::menu(L"現在の設定でプリセットを作成"), [this] { createPreset(); });
    menu.show();
}

void EffectTimeSettingComponent::createPreset()
{
    if (!presets_ || !presetDialogs.askName)
        return;
    // Refusing to overwrite returns to the name dialog with the name and label just typed;
    // cancelling that dialog is the way out.
    while (true) {
        if (!presetDialogs.askName(presetName_, presetLabel_, presets_->getLabelList()))
            return;
        const std::wstring path = presetFolder + L"/" + presetName_ + L".params";
        std::error_code error;
        // The error_code overload reports a failed check as false instead of throwing.
        if (std::filesystem::exists(System::toNarrow(path), error) && presetDialogs.confirm
            && !presetDialogs.confirm(SettingText::message(L"同名のプリセットが存在しています\n上書きしますか？")))
            continue;
        if (!Effect::MovementParamsDefine::saveMovementParamsFile(path, editor_->getControlParams())
            && presetDialogs.showError)
            presetDialogs.showError(SettingText::message(L"プリセットの保存に失敗しました"));
        presets_->load();
        // The label is not part of what is saved above, so it is put on the define found by name,
        // after the reload has brought the list up to date.
        for (Effect::MovementParamsDefine* define : presets_->getSortedList())
            if (define->name == presetName_)
                define->label = presetLabel_;
        return;
    }
}

void EffectTimeSettingComponent::fillOptionMenu(Window::BaseMenu& menu)
{
    // Both settings decide which guide lines are painted, so a toggle needs a repaint to show.
    auto repaint = [this] { editor_->procPaint(); };
    menu.insertToggle(SettingText::menu(L"中間点の位置を表示"), displaySectionPosition, repaint);
    menu.insertToggle(SettingText::menu(L"中間点の時間を表示"), displaySectionTime, repaint);
    menu.insertSeparator();
    Window::BaseMenu sub(menu, SettingText::menu(L"オプション"));
    // No repaint is needed here: the value is read only when a time-control movement is chosen.
    sub.insertToggle(SettingText::menu(L"時間制御の設定対象へ変更した時にウィンドウを表示"), showWindowTargetMovement);
}

void EffectTimeSettingComponent::createWindowMenu(Window::BaseMenu& menu)
{
    // The editor's context menu is built through this method too, so entries added here appear in
    // both places.
    fillOptionMenu(menu);
    WindowClient::createWindowMenu(menu);
}

} // namespace Component
