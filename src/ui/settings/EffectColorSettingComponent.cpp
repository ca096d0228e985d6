// Colour pane.
#include "ui/settings/EffectColorSettingComponent.h"

#include <algorithm>
#include <cmath>

#include "edit/ColorSetting.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemColor.h"
#include "foundation/EventService.h"
#include "media/ColorConversion.h"
#include "platform/gui/Surface.h"
#include "ui/settings/EffectColorCircleControl.h"
#include "ui/settings/EffectColorInputHSVControl.h"
#include "ui/settings/EffectColorInputRGBControl.h"
#include "ui/settings/EffectColorPaletteControl.h"
#include "ui/settings/EffectColorPreviewControl.h"
#include "ui/settings/SettingText.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/RectControl.h"
#include "window/control/SliderInputControl.h"
#include "window/control/WindowTitleControl.h"

namespace Component {

namespace {

int layoutValue(const System::IniFile& style, const char* key, int fallback)
{
    return style.getSection("Layout").find(key).toInt(fallback);
}

bool isColorItem(const Effect::EffectItem& item)
{
    return item.type == Effect::EffectItem::typeColor || item.type == Effect::EffectItem::typeColorOptional;
}

// The pane's two colours as its undo items reach them. It outlives the pane in the
// undo history, so the pane forgets itself here when it goes.
class PaneColorSetting : public ColorSetting {
public:
    explicit PaneColorSetting(EffectColorSettingComponent* pane_)
        : pane(pane_)
    {
    }
    // Eight floats, the current colour first and then the previous one, in the order setColors
    // reads them. Once the pane is gone the result is a default set.
    Colors getColors() const override
    {
        if (!pane)
            return {};
        const auto& c = pane->current;
        const auto& p = pane->previous;
        return { c.r, c.g, c.b, c.a, p.r, p.g, p.b, p.a };
    }
    void setColors(const Colors& colors) override
    {
        if (!pane)
            return;
        // Restores the pane's own two colours and nothing else. The target item has its own undo
        // record from recordTargetUndo.
        pane->setColor({ colors[0], colors[1], colors[2], colors[3] });
        pane->previous = { colors[4], colors[5], colors[6], colors[7] };
    }
    EffectColorSettingComponent* pane;
};

} // namespace

// Places the five areas for a pane of w x ht with margin m and row height h. With w = 400, ht =
// 300, m = 4, h = 18 the preview is 62 square at (4, 26) and a column of rows is (400 - 12 - 62) /
// 2 = 163 wide. The circle starts at (2, 94) with side 196, and the palette beside it at x = 202.
EffectColorSettingComponent::Layout EffectColorSettingComponent::computeLayout(int w, int ht, int m, int h, int needed)
{
    Layout l;
    const int pitch = h + 2;
    const int s = 3 * pitch + 2;
    l.preview = { m, h + 2 * m, s, s };
    const int column = std::max((w - 3 * m - s) / 2, 1);
    // When a column cannot hold the needed width, the RGB rows get the space to themselves and the
    // HSV area is set to -1 throughout.
    if (column < needed) {
        l.rgb = { m + s, h + 2 * m, -m, s };
        l.hsv = { -1, -1, -1, -1 };
    } else {
        l.rgb = { m + s, h + 2 * m, column, s };
        l.hsv = { -(m + column), h + 2 * m, column, s };
    }
    const int top = h + 2 * m + s + m + m / 2;
    // The side is limited by the height left below the rows and by half the width, so circle and
    // palette stay square and fit next to each other. The lower bound of 1 keeps a very small pane
    // from giving a negative size.
    const int side = std::max(std::min(ht - m / 2 - top, (w - 2 * m) / 2), 1);
    l.circle = { m / 2, top, side, side };
    l.palette = { m / 2 + m + side, top, side, side };
    return l;
}

// Compares at the precision an item stores. Alpha and differences too small to change a byte do
// not count.
bool EffectColorSettingComponent::sameBytes(const Color& a, const Color& b)
{
    const Media::RGB8 x = Media::toRgb8({ a.r, a.g, a.b });
    const Media::RGB8 y = Media::toRgb8({ b.r, b.g, b.b });
    return x.r == y.r && x.g == y.g && x.b == y.b;
}

float EffectColorSettingComponent::contrastGrey(const Color& c)
{
    return EffectColorPaletteControl::markerGrey(c.r, c.g, c.b);
}

EffectColorSettingComponent::EffectColorSettingComponent(Window::WindowService& service, Edit::EditService& edit_,
    Event::EventService* events, const System::IniFile& style, System::IniFile& store,
    Effect::PaletteManager* palettes_)
    : WindowClient(
        service, paneTitle, "Window.setting.color", Placement { 0.5f, 0.4f, 0.8f, 0.7f, 3, false }, floatable)
    , edit(edit_)
    , palettes(palettes_)
    , margin(layoutValue(style, "SettingItemMarginWidth", 4))
    , rowHeight(layoutValue(style, "SettingItemHeight", 18))
    , events_(events)
    , binding_(options, store)
    , colorSetting_(std::make_shared<PaneColorSetting>(this))
{
    contextMenuEnabled = true;
    // The root is filled in before the first control is made, because all controls are built into
    // it.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    auto& icons = service.icons();
    title = std::make_unique<WindowTitleControl>(
        root_, *this, rowHeight, paneTitle, &icons.get(Window::IconBitmapList::ColorCircles), false);
    strip = std::make_unique<Control::RectControl>(root_, 0, rowHeight, 0, margin);
    strip->brush = Window::StyleBrushList::Background;
    preview = std::make_unique<EffectColorPreviewControl>(root_, *this);
    rgbRows = std::make_unique<EffectColorInputRGBControl>(root_, *this, rowHeight);
    circle = std::make_unique<EffectColorCircleControl>(root_, *this);
    hsvRows = std::make_unique<EffectColorInputHSVControl>(root_, *this, rowHeight);
    palette = std::make_unique<EffectColorPaletteControl>(root_, *this);
    title->onClick = [this](WindowTitleControl&) { showTargetMenu(); };
    auto& switchButton = title->addBitmapButton(&icons.get(Window::IconBitmapList::StackedSquares));
    switchButton.toolTip = SettingText::message(L"パレットを切替");
    switchButton.onClick = [this](Control::ButtonControl&) { palette->selectPalette(); };
    auto& pickButton = title->addBitmapButton(&icons.get(Window::IconBitmapList::Eyedropper));
    pickButton.toolTip = SettingText::message(L"画面上から色を取得");
    pickButton.onClick = [this](Control::ButtonControl&) { startScreenPick(); };
    title->addMenuButton();
    title->onColorPick = [this](const Window::PickedColor* picked) { finishScreenPick(picked); };
    if (events_) {
        // Registered under this, the key by which the destructor removes both handlers.
        events_->focusObject.add(
            this, [this](const std::shared_ptr<Edit::Object>& object) { setTargetObject(object); });
        events_->sceneSettings.add(this, [this](int) {
            auto scene = edit.currentScene();
            // Without a scene the object is null, which clears the target.
            setTargetObject(scene ? scene->focusObject : nullptr);
        });
    }
    // Needs the palette control made above; an unknown saved name falls back to the first palette.
    palette->setPalette(selectPalette.get());
    // Comes last, so whoever reaches the pane through the edit service finds its controls in
    // place.
    edit.setColorPane(this);
}

EffectColorSettingComponent::~EffectColorSettingComponent()
{
    // Clears the entry only if it still names this pane, so another pane registered since then is
    // kept.
    if (edit.colorPane() == this)
        edit.setColorPane(nullptr);
    if (events_)
        events_->removeInstance(this);
    // The undo history can hold this object longer than the pane lives. With the pointer cleared,
    // a later undo finds no pane and does nothing. The cast holds because the constructor creates
    // exactly this type.
    static_cast<PaneColorSetting&>(*colorSetting_).pane = nullptr;
    // The controls refer to the pane and its root, so they go while both still exist, in the
    // reverse order of their creation.
    palette.reset();
    hsvRows.reset();
    circle.reset();
    rgbRows.reset();
    preview.reset();
    strip.reset();
    title.reset();
}

// Measures the width a row needs, computes the areas and passes them to the controls. The number
// text, the row height and the slider height together decide whether the HSV rows get a column.
void EffectColorSettingComponent::procMove()
{
    int textWidth = 0, textHeight = 0;
    rgbRows->measure(L"-999.0", rgbRows->editFont(), textWidth, textHeight);
    // Before the first layout the slider has no height yet, and the row height stands in for it.
    const int sliderHeight = rgbRows->sliders[0]->fullRect.h > 0 ? rgbRows->sliders[0]->fullRect.h : rowHeight;
    const Layout l = computeLayout(rectangle.w, rectangle.h, margin, rowHeight, textWidth + rowHeight + sliderHeight);
    auto place = [](Window::WindowControl& control, const Rect& r) {
        control.layoutX = r.x;
        control.layoutY = r.y;
        control.layoutW = r.w;
        control.layoutH = r.h;
    };
    place(*preview, l.preview);
    place(*rgbRows, l.rgb);
    place(*hsvRows, l.hsv);
    place(*circle, l.circle);
    place(*palette, l.palette);
    // The layout values become rectangles first, and the controls' procMove follows. The preview,
    // for one, derives its small square from the finished rectangle.
    root_.updateLayoutRect();
    title->procMove();
    preview->procMove();
    rgbRows->procMove();
    hsvRows->procMove();
    circle->procMove();
}

void EffectColorSettingComponent::procPaint()
{
    paintPane(Window::StyleBrushList::Grouping,
        { title.get(), strip.get(), preview.get(), rgbRows.get(), circle.get(), hsvRows.get(), palette.get() });
}

// Repaints without filling the pane's background. The palette is left out, because its swatches do
// not depend on the current colour.
void EffectColorSettingComponent::redrawColorControls()
{
    paintPane(noFill, { preview.get(), circle.get(), rgbRows.get(), hsvRows.get() });
}

// Both sets of rows are refreshed, whichever was edited: a change of R can move H, S and V as
// well.
void EffectColorSettingComponent::updateRows()
{
    rgbRows->updateValues();
    hsvRows->updateValues();
}

// Collects colour items in the order of the effects and, within an effect, of its items. A null
// object gives an empty list, and null items are skipped.
std::vector<Effect::EffectItemRef> EffectColorSettingComponent::colorItems(const std::shared_ptr<Edit::Object>& object)
{
    std::vector<Effect::EffectItemRef> list;
    if (!object)
        return list;
    for (const auto& effect : object->effects)
        for (Effect::EffectItem* item : effect->items)
            if (item && isColorItem(*item))
                list.push_back({ object, effect, item, {} });
    return list;
}

// Follows the focus by binding the first colour item of the object's first effect. Later effects
// are not searched; their items are reached through the target menu. If nothing suitable is found,
// or the pane is hidden, an existing target is dropped.
void EffectColorSettingComponent::setTargetObject(const std::shared_ptr<Edit::Object>& object)
{
    if (!isHidden() && object && !object->effects.empty()) {
        const auto& first = object->effects.front();
        for (Effect::EffectItem* item : first->items)
            if (item && isColorItem(*item)) {
                setTarget(object, dynamic_cast<Effect::EffectItemColor*>(item), false);
                updateTitle();
                return;
            }
    }
    if (hasTarget()) {
        target.object.reset();
        target.effect.reset();
        target.item = nullptr;
        updateTitle();
    }
}

// Binds the pane to an item after finding the effect that holds it. A null argument or an item
// that is not in the object leaves the old target in place.
void EffectColorSettingComponent::setTarget(
    const std::shared_ptr<Edit::Object>& object, Effect::EffectItemColor* item, bool withCompanions)
{
    if (!object || !item)
        return;
    std::shared_ptr<Effect::EffectBase> holder;
    for (const auto& effect : object->effects)
        if (std::find(effect->items.begin(), effect->items.end(), item) != effect->items.end()) {
            holder = effect;
            break;
        }
    if (!holder)
        return;
    // Emptied for each new target, so applyColor cannot write to companions of the one before.
    target.others.clear();
    if (withCompanions)
        if (auto scene = edit.currentScene())
            target.others = scene->getSelectedSameEffects(*object, holder);
    target.object = object;
    target.effect = holder;
    target.item = item;
    // The item's colour becomes the comparison colour as well as the current one, so the preview
    // starts with both squares alike.
    previous = { float(item->red) / 255.0f, float(item->green) / 255.0f, float(item->blue) / 255.0f, 1.0f };
    setColor(previous);
    updateTitle();
    updateRows();
    redrawColorControls();
    if (isHidden())
        windowService->showWindowClient(*this);
}

// Takes a colour and derives hue, saturation and value from it. Equal bytes change nothing: after
// setHsv and applyColor the item returns the rounded bytes, and deriving from those would make the
// circle and rows jump slightly. The item itself is written by applyColor.
void EffectColorSettingComponent::setColor(const Color& colour)
{
    if (sameBytes(colour, current))
        return;
    current = colour;
    const Media::ColorHSV hsv = Media::rgbToHsv({ colour.r, colour.g, colour.b });
    value = hsv.v;
    // A black keeps its hue and saturation, a grey its hue: the circle and the rows
    // stay where the user left them.
    if (hsv.v > 0) {
        saturation = hsv.s;
        if (hsv.s > 0)
            hue = hsv.h;
    }
}

// Keeps the three values exactly as given and derives the colour from them, the reverse of
// setColor. A hue therefore survives at saturation 0, where the colour no longer contains it.
// Nothing is written to the item or redrawn here.
void EffectColorSettingComponent::setHsv(float h, float s, float v)
{
    hue = h;
    saturation = s;
    value = v;
    const Media::ColorRGBA c = Media::hsvToRgb({ h, s, v });
    current = { c.r, c.g, c.b, 1.0f };
}

// Reads the colour back from the item after a change made elsewhere. The rows and controls are
// refreshed even when there is no target.
void EffectColorSettingComponent::updateColor()
{
    // An object deleted meanwhile is no target any more: a change would go nowhere.
    if (hasTarget() && target.object && target.object->layer == -1) {
        target.object.reset();
        target.effect.reset();
        target.item = nullptr;
        updateTitle();
    }
    if (hasTarget()) {
        const auto& item = static_cast<const Effect::EffectItemColor&>(*target.item);
        setColor({ float(item.red) / 255.0f, float(item.green) / 255.0f, float(item.blue) / 255.0f, 1.0f });
    }
    updateRows();
    redrawColorControls();
}

void EffectColorSettingComponent::recordTargetUndo()
{
    if (target.effect)
        target.recordUndo();
}

// Opens one undo step for a whole gesture and records the item before its first change. applyColor
// adds no step of its own while the undo service is recording. Without a target or undo service
// nothing is opened.
void EffectColorSettingComponent::beginGesture()
{
    Undo::UndoService* undo = edit.undoService();
    if (!hasTarget() || !undo)
        return;
    undo->beginStep();
    recordTargetUndo();
    gestureOpen_ = true;
}

void EffectColorSettingComponent::endGesture()
{
    // Commits only a step that beginGesture really opened, so an unmatched call cannot close
    // somebody else's.
    if (!gestureOpen_)
        return;
    gestureOpen_ = false;
    if (Undo::UndoService* undo = edit.undoService())
        undo->commit();
}

// Writes the current colour to the target item and its companions. Without a target only the
// pane's own rows and controls are refreshed.
void EffectColorSettingComponent::applyColor()
{
    if (!hasTarget()) {
        updateRows();
        redrawColorControls();
        return;
    }
    // Lives until the function returns, so the undo record and all writes below fall inside one
    // section.
    Edit::UpdateSection section(edit);
    section.object = target.object;
    section.updateSetting = true;
    section.updateTimeSetting = true;
    section.updateColorSetting = true;
    section.notifyObject = true;
    Undo::UndoService* undo = edit.undoService();
    // Opens a step only if none is being recorded, as is the case during a gesture or an exchange
    // of colours. The record is made before the writes, while the item still has its old colour.
    if (undo && !undo->recording) {
        section.beginUndoStep();
        recordTargetUndo();
    }
    const Media::RGB8 b = Media::toRgb8({ current.r, current.g, current.b });
    // Writing a colour also clears unspecified, on the target and on companions alike.
    auto store = [&b](Effect::EffectItemColor& item) {
        item.red = b.r;
        item.green = b.g;
        item.blue = b.b;
        item.unspecified = 0;
    };
    // The static cast relies on setTarget, which accepts nothing but an EffectItemColor as the
    // item.
    auto& item = static_cast<Effect::EffectItemColor&>(*target.item);
    store(item);
    if (!target.others.empty()) {
        const auto& items = target.effect->items;
        // Companions are matched by position. If the target is item 2 of its effect, a companion
        // with only two items is skipped, and one with an item 2 of another type or name is
        // skipped too.
        const size_t index = size_t(std::find(items.begin(), items.end(), target.item) - items.begin());
        for (const auto& other : target.others) {
            if (other->items.size() <= index)
                continue;
            Effect::EffectItem* same = other->items[index];
            if (!same || same->type != item.type || same->name != item.name)
                continue;
            if (auto* colour = dynamic_cast<Effect::EffectItemColor*>(same))
                store(*colour);
        }
    }
}

// Exchanges the two colours and applies the result, so a second click brings back the first state.
// Colours with equal bytes leave no undo step behind.
void EffectColorSettingComponent::swapColors()
{
    if (sameBytes(previous, current))
        return;
    Undo::UndoService* undo = edit.undoService();
    const bool recorded = hasTarget() && undo;
    // One step covers both the pane's colours and the item, and both are recorded before the
    // exchange. An undo thus restores them together.
    if (recorded) {
        undo->beginStep();
        undo->addColorSettingUndoUpdate(colorSetting_);
        recordTargetUndo();
    }
    const Color before = previous;
    // previous must take the current colour before setColor replaces it.
    previous = current;
    setColor(before);
    applyColor();
    if (recorded)
        undo->commit();
}

void EffectColorSettingComponent::updateTitle()
{
    if (!hasTarget()) {
        title->updateTitle();
        return;
    }
    title->setTitle(target.getDisplayName());
}

// Offers the colour items of the focused object. When no object has the focus, or it has no colour
// item, a tooltip says so instead of an empty menu.
void EffectColorSettingComponent::showTargetMenu()
{
    auto scene = edit.currentScene();
    std::shared_ptr<Edit::Object> focus = scene ? scene->focusObject : nullptr;
    if (!focus) {
        Window::ToolTips::showAtCursor(
            SettingText::message(L"設定対象のオブジェクトをフォーカスすると表示されます"), 3000);
        return;
    }
    const auto items = colorItems(focus);
    if (items.empty()) {
        Window::ToolTips::showAtCursor(SettingText::message(L"色の設定対象項目がありません"), 3000);
        return;
    }
    Window::PopupMenu menu;
    fillTargetMenu(menu, items);
    menu.show();
}

void EffectColorSettingComponent::fillTargetMenu(
    Window::BaseMenu& menu, const std::vector<Effect::EffectItemRef>& items)
{
    for (const auto& ref : items) {
        auto* colour = dynamic_cast<Effect::EffectItemColor*>(ref.item);
        // The handler keeps the object alive through its shared pointer. The item is a plain
        // pointer, but setTarget looks for it in the object's effects before using it, so an entry
        // whose item has since been removed does nothing.
        auto entry = menu.insertItem(ref.getDisplayName(), [this, object = ref.object, colour] {
            setTarget(object, colour, false);
            updateTitle();
        });
        if (ref.item == target.item)
            entry.setRadioCheck();
    }
}

// Puts the circle's base angle, 0 to 360, ahead of the common window entries. The options are left
// out when there is no dialog to ask for a number.
void EffectColorSettingComponent::createWindowMenu(Window::BaseMenu& menu)
{
    if (dialogs.inputInteger) {
        Window::BaseMenu options(menu, SettingText::menu(L"オプション"));
        options.insertItem(SettingText::menu(L"カラーサークルの基準角度"), [this] {
            const std::optional<int> angle = dialogs.inputInteger(SettingText::dialog(L"カラーサークルの基準角度"),
                SettingText::dialog(L"基準角度"), colorCircleAngle, 0, 360);
            if (!angle)
                return;
            colorCircleAngle = *angle;
            // The circle depends on the angle, so it is invalidated before the controls are drawn
            // again.
            circle->invalidate();
            redrawColorControls();
        });
    }
    WindowClient::createWindowMenu(menu);
}

void EffectColorSettingComponent::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    createWindowMenu(menu);
    menu.show();
}

// Shows a hint in the title while picking. The title control is handed to the mouse service, and
// its onColorPick leads back to finishScreenPick.
void EffectColorSettingComponent::startScreenPick()
{
    picking = true;
    title->setTitle(SettingText::message(L"マウスクリックで色を取得"));
    Window::WindowMouseService::instance().startColorPick(*title);
}

void EffectColorSettingComponent::finishScreenPick(const Window::PickedColor* picked)
{
    picking = false;
    // Restores the title in either case. A null colour ends the pick without changing anything.
    updateTitle();
    if (!picked)
        return;
    setColor({ float(picked->r) / 255.0f, float(picked->g) / 255.0f, float(picked->b) / 255.0f, 1.0f });
    applyColor();
}

// Runs a change to the palettes or presets inside an update section. The flags are set before the
// change, and the section closes after it. No undo step is opened here.
void EffectColorSettingComponent::inPaletteSection(const std::function<void()>& change)
{
    Edit::UpdateSection section(edit);
    section.updateTimeSetting = true;
    section.notifyObject = true;
    change();
}

} // namespace Component
