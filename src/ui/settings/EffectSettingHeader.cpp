// Buttons, title, switches and painting of an effect block's header.
#include "ui/settings/EffectSettingHeader.h"
#include "ui/settings/SettingText.h"

#include <algorithm>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/Log.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingComponent.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace Component {

using Effect::EffectBase;

// The button size equals the pane's item height and the row is 2 taller. With an item height of 20
// the row is 22 high and each button gets a column 20 wide. The button list and the title stay
// empty until build() runs.
EffectSettingHeader::EffectSettingHeader(EffectSetting& block_)
    : WindowControl(block_, 0, 2, 0, block_.settingComponent.itemHeight + 2)
    , block(block_)
    , buttonSize(block_.settingComponent.itemHeight)
{
}

// Starts from an empty list, so it can be called again whenever the block's effect changes. The
// order of the pushes is the order on screen: buttonRect counts from the right edge, so enable
// sits rightmost and each later button goes one column further left.
void EffectSettingHeader::build()
{
    const auto& effect = block.effect;
    const auto& output = block.outputEffect;
    auto& pane = block.settingComponent;
    buttons_.clear();
    buttons_.push_back(Button::enable);
    // Audio effects and the effect with this name get no lock switch. The name is compared as
    // stored in the effect, before SettingText turns it into the shown title.
    if (effect->mediaType != EffectBase::mediaAudio && std::wstring_view(effect->name) != L"フィルタオブジェクト")
        buttons_.push_back(Button::lock);
    // The control effects of scene changes are the only controls with alternatives.
    constexpr uint8_t sceneChangeMedia = 5;
    // A switch button needs the pane's switchMenu callback as well as a suitable effect: a filter,
    // a block that carries an output effect, or a control effect of the scene change media type.
    if (pane.switchMenu
        && (effect->type == EffectBase::typeFilter || output
            || (effect->type == EffectBase::typeControl && effect->mediaType == sceneChangeMedia)))
        buttons_.push_back(Button::switchEffect);
    if (!effect->items.empty() && pane.presetMenu)
        buttons_.push_back(Button::preset);
    // Clipping and camera act on the whole object, so they depend on the block's output effect. A
    // block without one, or with an audio output or the output named here, does not get them.
    if (output && (output->mediaType == EffectBase::mediaVideo || output->mediaType == EffectBase::mediaVideoAudio)
        && std::wstring_view(output->name) != L"基本出力") {
        buttons_.push_back(Button::clipping);
        buttons_.push_back(Button::camera);
    }
    // A block that joins two effects shows both names, the output's in brackets after its own, as
    // in "A [B]".
    title = SettingText::effect(effect->name);
    if (output)
        title += L" [" + SettingText::effect(output->name) + L"]";
}

Window::MouseRect EffectSettingHeader::foldRect() const { return { fullRect.x, fullRect.y, buttonSize, fullRect.h }; }

// Index 0 is the rightmost button. For a row at x 0, 300 wide with a button size of 20, index 0
// starts at 280 and index 1 at 260. The drawn square is 14 wide, which leaves a gap of 6 before
// the next column.
Window::MouseRect EffectSettingHeader::buttonRect(size_t index) const
{
    const int n = static_cast<int>(index) + 1;
    return { fullRect.x + fullRect.w - n * buttonSize, fullRect.y + 4, buttonSize - 6, buttonSize - 6 };
}

// The result points into buttons_, so it is valid only until the next build(). It is null when the
// point lies on no button.
const EffectSettingHeader::Button* EffectSettingHeader::buttonAt(int x, int y) const
{
    // buttonRect works in window coordinates while x and y count from the header's corner, so the
    // corner is added first.
    const int wx = rect->x + x;
    const int wy = rect->y + y;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        Window::MouseRect r = buttonRect(i);
        // The whole button column takes the click, not only the drawn square.
        r.y = fullRect.y;
        r.h = fullRect.h;
        // At full width the columns touch. With a button size of 20 in a row 300 wide, index 0
        // takes 280 to 299 and index 1 takes 260 to 279, so no click falls between two buttons.
        r.w = buttonSize;
        if (r.contains(wx, wy))
            return &buttons_[i];
    }
    return nullptr;
}

bool EffectSettingHeader::isChecked(Button button) const
{
    const auto& target = block.settingComponent.target;
    switch (button) {
    case Button::enable:
        // The effect stores the opposite of what the switch shows: disable set means the box is
        // empty.
        return !block.effect->disable;
    case Button::lock:
        return block.effect->displayLock != 0;
    case Button::clipping:
        // Without a target object the object switches read as off instead of following a null
        // pointer.
        return target && target->clipping;
    case Button::camera:
        return target && target->camera;
    default:
        return false;
    }
}

// The fold button is tried first, then the switches, and what is left of the row is passed on to
// the block. Only that last case sets forwarding_, so a drag begun on a button does not move the
// block.
void EffectSettingHeader::procLButtonDown(int x, int y)
{
    if (foldRect().contains(rect->x + x, rect->y + y)) {
        pressed = true;
        block.toggleFold();
        return;
    }
    if (const Button* button = buttonAt(x, y)) {
        pressed = true;
        // press takes the button by value, so the pointer into buttons_ is not needed once the
        // action has started.
        press(*button);
        return;
    }
    forwarding_ = true;
    // The block is given the height in window coordinates, hence the header's own y is added.
    block.pressAt(rect->y + y);
}

void EffectSettingHeader::procDrag(int dx, int dy)
{
    if (forwarding_)
        block.procDrag(dx, dy);
}

void EffectSettingHeader::procCaptureLost()
{
    if (!forwarding_)
        return;
    // Cleared before the call, so a second capture loss or a cancel arriving during or after it
    // finds nothing to forward and the block's drag is ended once.
    forwarding_ = false;
    block.procCaptureLost();
}

// A cancelled drag takes the same path as a lost capture, so the block gets procCaptureLost and
// not a cancel of its own.
void EffectSettingHeader::procDragCancel() { procCaptureLost(); }

// Returns false without asking the block unless the press was forwarded to it.
bool EffectSettingHeader::procDragKey(int key) { return forwarding_ && block.procDragKey(key); }

void EffectSettingHeader::press(Button button)
{
    auto& pane = block.settingComponent;
    // The setters read the target's layer and start without a check of their own, so a press with
    // no target has to stop here.
    if (!pane.target)
        return;
    switch (button) {
    case Button::enable:
        // A switch is turned to the opposite of what isChecked reports, so the picture drawn and
        // the action taken rest on the same test.
        setEnable(!isChecked(button));
        break;
    case Button::lock:
        setLock(!isChecked(button));
        break;
    case Button::clipping:
        setClipping(!isChecked(button));
        break;
    case Button::camera:
        setCamera(!isChecked(button));
        break;
    case Button::preset:
        // The callback fills the menu for this object and effect. It is tested again here because
        // press can be called directly, without a button from build().
        if (pane.presetMenu) {
            Window::PopupMenu menu;
            pane.presetMenu(menu, pane.target, block.effect);
            menu.show();
        }
        break;
    case Button::switchEffect:
        if (pane.switchMenu) {
            Window::PopupMenu menu;
            pane.switchMenu(menu, pane.target, block.effect);
            menu.show();
        }
        break;
    }
}

namespace {
// Used for changes to one effect's flags. It asks for the setting views to be updated, not
// rebuilt, and opens the undo step that the caller then adds its record to.
void switchFlags(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target)
{
    section.updateSetting = section.updateTimeSetting = section.updateColorSetting = section.notifyObject = true;
    section.object = target;
    section.beginUndoStep();
}

void objectFlags(Edit::UpdateSection& section, const std::shared_ptr<Edit::Object>& target)
{
    // The blocks are rebuilt (the first block's buttons follow the flags); the pane
    // does that from the loop, after this header's handler has returned.
    section.resetSettingPanes();
    section.notifyObject = true;
    section.object = target;
    section.beginUndoStep();
}
} // namespace

void EffectSettingHeader::setEnable(bool enable)
{
    auto& pane = block.settingComponent;
    const auto& target = pane.target;
    System::Log::info("Edit::EditCommand::setEnableEffect", L"set enable effect [%ls] layer=%d frame=%d enable=%d",
        block.effect->name, int(target->layer), int(target->start), enable ? 1 : 0);
    Edit::UpdateSection section(pane.edit);
    switchFlags(section, target);
    // The undo record is made while the effect still holds its old state, so this call has to stay
    // ahead of the assignment below it.
    section.undoService().addEffectUndoUpdate(block.effect);
    block.effect->disable = enable ? 0 : 1;
}

void EffectSettingHeader::setLock(bool lock)
{
    auto& pane = block.settingComponent;
    const auto& target = pane.target;
    System::Log::info("Edit::EditCommand::setLockEffect", L"set lock effect [%ls] layer=%d frame=%d lock=%d",
        block.effect->name, int(target->layer), int(target->start), lock ? 1 : 0);
    Edit::UpdateSection section(pane.edit);
    switchFlags(section, target);
    section.undoService().addEffectUndoUpdate(block.effect);
    block.effect->displayLock = lock ? 1 : 0;
    // An object whose first effects are an input and an output is locked as a pair. When the
    // input's lock changes, the output at index 1 gets its own undo record in the same step and
    // the same value, so one undo covers both.
    if (block.effect->type == EffectBase::typeInput && target->effects.size() > 1
        && target->effects[1]->type == EffectBase::typeOutput) {
        section.undoService().addEffectUndoUpdate(target->effects[1]);
        target->effects[1]->displayLock = lock ? 1 : 0;
    }
}

void EffectSettingHeader::setClipping(bool on)
{
    auto& pane = block.settingComponent;
    // Copied rather than referenced, so the object stays alive through this function even if the
    // pane lets go of its target.
    const auto target = pane.target;
    System::Log::info("Edit::EditCommand::setEnableClippingObject", "set enable clipping layer=%d frame=%d enable=%d",
        int(target->layer), int(target->start), on ? 1 : 0);
    Edit::UpdateSection section(pane.edit);
    objectFlags(section, target);
    // One record is made before either flag is touched, as the lines below may change both
    // clipping and camera.
    section.undoService().addObjectUndoFlag(target);
    target->clipping = on ? 1 : 0;
    // Clipping and camera exclude each other. Turning one on clears the other, while turning it
    // off leaves the other as it is.
    if (on)
        target->camera = 0;
}

void EffectSettingHeader::setCamera(bool on)
{
    auto& pane = block.settingComponent;
    const auto target = pane.target;
    System::Log::info("Edit::EditCommand::setEnableCameraObject", "set enable camera layer=%d frame=%d enable=%d",
        int(target->layer), int(target->start), on ? 1 : 0);
    Edit::UpdateSection section(pane.edit);
    objectFlags(section, target);
    section.undoService().addObjectUndoFlag(target);
    // The mirror of setClipping: an object with clipping set that is switched to camera ends with
    // camera 1 and clipping 0.
    target->camera = on ? 1 : 0;
    if (on)
        target->clipping = 0;
}

void EffectSettingHeader::procMouseEnter() { procPaint(); }

// procHover gets no coordinates, so the last position is kept here for it.
void EffectSettingHeader::procMouseMove(int x, int y) { pointer_ = { x, y }; }

std::wstring EffectSettingHeader::toolTip(Button button) const
{
    const auto& pane = block.settingComponent;
    switch (button) {
    case Button::enable:
        // Only the first block, when its effect is not a filter, stands for the object itself and
        // speaks of showing or hiding it. The size test comes first because front() on an empty
        // list is undefined.
        return block.effect->type != EffectBase::typeFilter && pane.blocks.size() > 0
                && pane.blocks.front().get() == &block
            ? L"オブジェクトの表示・非表示"
            : L"フィルタ効果の有効・無効";
    case Button::lock:
        return L"プレビュー編集の操作をロック";
    case Button::preset:
        return L"プリセットを適用";
    case Button::clipping:
        return L"クリッピングオブジェクトの有効・無効\n下位レイヤーのオブジェクトを切り抜きする";
    case Button::camera:
        return L"カメラ制御の対象";
    case Button::switchEffect:
        return block.effect->type == EffectBase::typeFilter
            ? L"フィルタ効果を切替\n同じラベルのフィルタに切り替えます"
            : L"オブジェクトの切替\n同じラベルのオブジェクトに切り替えます";
    }
    return {};
}

void EffectSettingHeader::procHover()
{
    if (const Button* button = buttonAt(pointer_.first, pointer_.second))
        Window::ToolTips::showAtCursor(SettingText::message(toolTip(*button)), -1);
}

// Repaints so that the hover background set on entry goes away again.
void EffectSettingHeader::procMouseLeave() { procPaint(); }

namespace {

// The picture of a switch that has one: coloured when on, grey when off; -1 for a
// switch drawn as a letter or a mark.
int headerIcon(EffectSettingHeader::Button button, bool on)
{
    using Icon = Window::IconBitmapList;
    switch (button) {
    case EffectSettingHeader::Button::lock:
        return on ? Icon::LockClosed : Icon::LockOpenGrey;
    case EffectSettingHeader::Button::clipping:
        return on ? Icon::Clipping : Icon::ClippingGrey;
    case EffectSettingHeader::Button::camera:
        return on ? Icon::CameraWhite : Icon::CameraGrey;
    default:
        return -1;
    }
}

} // namespace

void EffectSettingHeader::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    auto& pane = block.settingComponent;
    auto& brushes = pane.windowService->brushes();
    using Id = Window::StyleBrushList;
    const auto& format = pane.windowService->controlFormat();
    // Compares addresses, so two effects of the same kind in one object are told apart.
    const bool focused = block.effect.get() == pane.focusedEffect;
    if (focused)
        painter.fillRect(
            fullRect.x + 2, fullRect.y + 2, fullRect.w - 4, fullRect.h - 4, brushes.get(Id::GroupingSelect).argb());
    else
        painter.fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h,
            brushes.get(hover ? Id::GroupingHover : Id::Grouping).argb());
    const uint32_t text = brushes.get(Id::Text).argb();
    const uint32_t dim = brushes.get(Id::TextDisable).argb();
    // The fold button: a triangle drawn as stacked lines, pointing right when folded,
    // down when open; an effect without items shows a dot.
    const Window::MouseRect fold = foldRect();
    // The marks are drawn around the centre of the fold button. Folded, the columns run from cx -
    // 2 to cx + 2 with heights 9, 7, 5, 3, 1. Open, the rows run from cy - 2 to cy + 2 with the
    // same numbers as widths.
    const int cx = fold.x + fold.w / 2;
    const int cy = fold.y + fold.h / 2;
    if (block.effect->items.empty()) {
        painter.fillRect(cx - 1, cy - 1, 3, 3, dim);
    } else if (block.effect->displayHide) {
        for (int i = 0; i < 5; ++i)
            painter.fillRect(cx - 2 + i, cy - 4 + i, 1, 9 - 2 * i, text);
    } else {
        for (int i = 0; i < 5; ++i)
            painter.fillRect(cx - 4 + i, cy - 2 + i, 9 - 2 * i, 1, text);
    }
    const uint32_t buttonBack
        = brushes.get(block.selected ? Id::GroupingSelect : (hover ? Id::GroupingHover : Id::Grouping)).argb();
    const uint32_t border = brushes.get(Id::Border).argb();
    const uint32_t mark = brushes.get(Id::BorderFocus).argb();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Window::MouseRect r = buttonRect(i);
        const Button button = buttons_[i];
        // The border is a full square with a second one, smaller by 1 on each side, painted over
        // it, so the order of these two fills matters.
        painter.fillRect(r.x, r.y, r.w, r.h, border);
        painter.fillRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, buttonBack);
        const bool on = isChecked(button);
        // The preset and switch buttons are actions without a state. isChecked returns false for
        // them, so their letters come out in the dim colour.
        const wchar_t* glyph = button == Button::preset ? L"P" : button == Button::switchEffect ? L"S" : L"";
        if (button == Button::enable) {
            // The enable switch is a filled box inset by 3: in a square of 14 the mark is 8 by 8.
            // When off, just the empty frame remains.
            if (on)
                painter.fillRect(r.x + 3, r.y + 3, r.w - 6, r.h - 6, mark);
        } else if (const int icon = headerIcon(button, on); icon >= 0) {
            painter.drawBitmap(r.x + 1, r.y + 1, r.w - 2, r.h - 2, pane.windowService->icons().get(icon), 1.0f);
        } else {
            painter.drawText(r.x + 1, r.y - 2, r.w, r.h + 4, glyph, on ? mark : dim, format);
        }
    }
    const int titleLeft = fullRect.x + buttonSize + 2;
    // The room left after the fold button and one column per switch. A row 300 wide with a button
    // size of 20 and 3 switches leaves 300 - 20 - 2 - 60 = 218. At zero or less the title is not
    // drawn.
    const int titleWidth = fullRect.w - buttonSize - 2 - static_cast<int>(buttons_.size()) * buttonSize;
    int w = 0;
    int h = 0;
    // Measured for the height, which centres the title in the row. The measured width is not used.
    painter.measureText(title, format, w, h);
    // A name longer than the room before the buttons (translations often are) ends in an
    // ellipsis rather than a letter cut in half.
    if (titleWidth > 0)
        painter.drawElidedText(titleLeft, fullRect.y + (fullRect.h - h) / 2, titleWidth, h, title,
            block.effect->disable ? dim : text, format);
}

// Paints the header by itself, outside a full repaint of the pane, through the pane's
// paintInViewport.
void EffectSettingHeader::procPaint()
{
    if (!canPaint())
        return;
    block.settingComponent.paintInViewport([this](Window::Painter& painter) { paint(painter); });
}

} // namespace Component
