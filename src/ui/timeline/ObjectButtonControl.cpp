// An object list entry: its drawing, its click, its two buttons and the Ctrl hold.
#include "ui/timeline/ObjectButtonControl.h"

#include <algorithm>
#include <string_view>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "platform/gui/Surface.h"
#include "ui/timeline/ObjectListComponent.h"
#include "window/IconBitmapList.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/ListItemControl.h"

namespace Component {

using Window::StyleBrushList;

namespace {

// Draws one row of the object list and turns its mouse events into edits. The row keeps a shared
// pointer to the object it is bound to, and the handlers read that pointer when they run, so
// rebinding through setObject redirects the click and both buttons without reinstalling callbacks.
// A click goes to the pane's ObjectListing, which changes selection and focus; the two buttons go
// through EditCommand instead. Painting draws the body first and the buttons over it, and the lock
// asks bodyBrush for its background so that it matches the row. The name shown is the object's
// own, or else one taken from its effects.
std::wstring displayName(const Edit::Object& object)
{
    if (!object.name.empty())
        return object.name;
    if (object.effects.empty())
        return {};
    // An object that opens with this effect is named after the effect that follows it, since the
    // first name would be the same for every such object. With no second effect the first one's
    // name is used after all.
    if (std::wstring_view(object.effects.front()->name) == L"フィルタオブジェクト" && object.effects.size() >= 2)
        return object.effects[1]->getDisplayName();
    return object.effects.front()->getDisplayName();
}

} // namespace

// Both buttons are squares of itemHeight - 6 placed by negative x offsets. For a height of 20 the
// lock starts at -34 and the check at -17, each 14 wide, which leaves 3 pixels between them and 3
// after the check. The object must not be null, because setObject dereferences it.
ObjectButtonControl::ObjectButtonControl(Control::ListItemControl& owner, ObjectListComponent& pane, int itemHeight,
    const std::shared_ptr<Edit::Object>& object)
    : ButtonControl(owner.itemArea, 0, 0, 0, itemHeight + 2)
    , lock(*this, -(2 * itemHeight - 6), 3, itemHeight - 6, itemHeight - 6, false)
    , check(*this, -(itemHeight - 3), 3, itemHeight - 6, itemHeight - 6)
    , pane_(pane)
    , itemHeight_(itemHeight)
{
    list = &owner;
    control = this;
    contextMenuEnabled = true;
    onClick = [this](ButtonControl&) {
        const bool ctrl = Platform::Gui::Surface::heldModifiers() & 0x4000;
        // The hold on the Ctrl key (0x11) is set only when click reports a selection that needs
        // it; a Ctrl click that deselects returns false and sets none.
        if (pane_.listing().click(object_, ctrl) && mouseService)
            mouseService->setKeyHold(this, 0x11);
        procPaint();
    };
    auto& icons = pane_.windowService->icons();
    lock.bitmapOn = &icons.get(Window::IconBitmapList::LockClosed);
    lock.bitmapOff = &icons.get(Window::IconBitmapList::LockOpenGrey);
    lock.backgroundProvider = [this] { return bodyBrush(); };
    lock.toolTip = L"プレビュー編集の操作をロック";
    lock.setClickCallback([this](Control::CheckButtonControl& button) {
        Edit::EditCommand(pane_.edit()).setLockSelectedObject(object_, button.on);
    });
    check.setClickCallback([this](Control::CheckButtonControl& button) {
        Edit::EditCommand(pane_.edit()).setEnableSelectedObject(object_, button.on);
    });
    // object_ is still null here, so this first binding also chooses the icon.
    setObject(object);
}

bool ObjectButtonControl::setObject(const std::shared_ptr<Edit::Object>& object)
{
    if (object != object_) {
        object_ = object;
        icon_ = ObjectListing::iconOf(*object_);
    }
    // An object without effects gets a null first effect, which leaves the lock off and the check
    // on.
    const Effect::EffectBase* first = object_->effects.empty() ? nullptr : object_->effects.front().get();
    lock.visible = ObjectListing::hasLockButton(*object_);
    lock.on = first && first->displayLock;
    check.on = !first || !first->disable;
    check.toolTip = first && first->type == Effect::EffectBase::typeFilter ? L"フィルタ効果の有効・無効"
                                                                           : L"オブジェクトの表示・非表示";
    return check.on;
}

// An empty selection makes the focus object decide; otherwise only the object's own selected flag
// counts, so a focused but unselected row is not highlighted. Highlighting takes precedence over
// hover.
int ObjectButtonControl::bodyBrush() const
{
    const auto& scene = *pane_.edit().currentScene();
    const bool highlighted
        = scene.selection.objects.empty() ? object_ == scene.focusObject : object_ && object_->selected != 0;
    if (highlighted)
        return StyleBrushList::ButtonBodySelect;
    return hover ? StyleBrushList::ButtonBodyHover : StyleBrushList::ButtonBody;
}

void ObjectButtonControl::procPaint()
{
    {
        // The inner block ends the painter's lifetime before the buttons paint themselves. If no
        // painter is available the whole method returns, and the buttons are not drawn either.
        auto painter = beginDraw();
        if (!painter)
            return;
        const Window::MouseRect& r = fullRect;
        const int h = itemHeight_;
        painter->fillRect(r.x, r.y, r.w, h, color(bodyBrush()));
        const int iconSize = std::max(h - 6, 1);
        painter->drawBitmap(r.x + 3, r.y + 3, iconSize, iconSize, pane_.windowService->icons().get(icon_), 1.0f);
        const std::wstring name = displayName(*object_);
        int textWidth = 0;
        int textHeight = 0;
        measure(name, controlFont(), textWidth, textHeight);
        // The text runs from h to the lock's left edge. With h = 20 and a width of 200 it gets 200
        // - 60 + 6 = 146 pixels and ends at 166, which is 200 - 34. The room is reserved even when
        // the lock is hidden, and max keeps a narrow row from giving a negative width.
        painter->drawElidedText(r.x + h, r.y + (h - textHeight) / 2, std::max(r.w - 3 * h + 6, 0), textHeight, name,
            color(enabled ? StyleBrushList::Text : StyleBrushList::TextDisable), controlFont());
        // Fills what the body leaves of the row's height, the two extra pixels requested in the
        // constructor.
        painter->fillRect(r.x, r.y + h, r.w, r.h - h, color(StyleBrushList::Grouping));
    }
    if (lock.visible)
        lock.procPaint();
    check.procPaint();
}

// The buttons are laid out relative to this row, so they have to be placed again whenever it
// moves.
void ObjectButtonControl::procMove()
{
    lock.updateLayout();
    check.updateLayout();
}

// The Ctrl hold or the press ends: the selection is kept or dropped as on the timeline.
void ObjectButtonControl::procCaptureLost()
{
    ButtonControl::procCaptureLost();
    pane_.edit().clickSelectedObject(static_cast<Window::WindowMouse*>(this));
}

// Ends a key hold with the same call as a lost capture, so both ways out settle the selection
// alike.
void ObjectButtonControl::procHoldRelease()
{
    pane_.edit().clickSelectedObject(static_cast<Window::WindowMouse*>(this));
}

void ObjectButtonControl::procContextMenu(int x, int y) { pane_.procContextMenu(x, y); }

// An empty result means no tip: procHover shows nothing for an object with no layer or no effects.
std::wstring ObjectButtonControl::hoverText() const
{
    if (!object_ || object_->layer < 0 || object_->effects.empty())
        return {};
    return pane_.edit().getLayerName(object_->layer) + L" : " + object_->effects.front()->getDisplayName();
}

void ObjectButtonControl::procHover()
{
    const std::wstring text = hoverText();
    if (!text.empty())
        Window::ToolTips::showAtCursor(text, -1);
}

} // namespace Component
