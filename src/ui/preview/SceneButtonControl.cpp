// A scene list button: its drawing, the press that chooses or drags it, its keys and menu.
#include "ui/preview/SceneButtonControl.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/SceneMenu.h"
#include "ui/preview/SceneListComponent.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/KeyState.h"
#include "window/control/ListItemControl.h"

namespace Component {

using Window::StyleBrushList;

namespace {
const Window::MouseCursor moveCursor { Window::MouseCursor::Shape::sizeNS };
const Window::MouseCursor noCursor { Window::MouseCursor::Shape::no };
} // namespace

// The control is 2 pixels higher than the item; procPaint fills that rest below the body as a gap
// to the next button.
SceneButtonControl::SceneButtonControl(Control::ListItemControl& owner, SceneListComponent& pane, int itemHeight,
    const std::shared_ptr<Edit::Scene>& scene)
    : ButtonControl(owner.itemArea, 0, 0, 0, itemHeight + 2)
    , pane_(pane)
    , itemHeight_(itemHeight)
    , scene_(scene)
{
    list = &owner;
    control = this;
    contextMenuEnabled = true;
}

// procContextMenu keeps a share of this flag and learns from it that the button went while its
// menu was open.
SceneButtonControl::~SceneButtonControl() { *alive_ = false; }

// The sort key is the scene's own display order, so when the list reorders buttons through
// setSortKey it changes the scenes directly.
int SceneButtonControl::getSortKey() { return scene_->displayOrder; }
void SceneButtonControl::setSortKey(int key) { scene_->displayOrder = key; }
// The scene with id 0 cannot be dragged; a press on it shows the "no" cursor.
bool SceneButtonControl::isMovable() { return scene_->id != 0; }

void SceneButtonControl::procLButtonDown(int x, int y)
{
    pressed = true;
    // The press is kept relative to the list, not the button, because the button moves during the
    // drag. With the button at 60 and the press 5 below its top this is 65, and a drag of 30 gives
    // 95.
    pressY_ = rect->y + y;
    dragging = isMovable();
    if (mouseService)
        mouseService->beginDrag(x, y, isMovable() ? moveCursor : noCursor);
    procPaint();
}

// The list moves the button among the others as the pointer passes them, and scrolls
// while the pointer is beyond its edges.
void SceneButtonControl::procDrag(int, int dy) { list->dragItem(*this, pressY_ + dy); }

void SceneButtonControl::procLButtonUp(int, int)
{
    // A press that did not move chooses the scene; one that moved has already reordered the list
    // through procDrag. Without a mouse service any release counts as a click.
    const bool moved = mouseService && mouseService->dragMoved();
    endPress();
    if (!moved)
        pane_.editService().updateScene(scene_->id);
}

void SceneButtonControl::procCaptureLost()
{
    ButtonControl::procCaptureLost();
    endPress();
}

void SceneButtonControl::procDragCancel() { endPress(); }

void SceneButtonControl::endPress()
{
    pressed = false;
    dragging = false;
    procPaint();
}

bool SceneButtonControl::procDragKey(int key)
{
    // The pane's key table decides if there is one; otherwise the key is combined with the
    // modifiers held. Codes other than the five below return false and leave the press running.
    const int code = pane_.findKeyCommand ? pane_.findKeyCommand(key) : key | Control::KeyState::held();
    switch (code) {
    case SceneListComponent::keyDelete:
    case SceneListComponent::keyRename:
    case SceneListComponent::keyCopy:
    case SceneListComponent::keyDuplicate:
    case SceneListComponent::keyPaste:
        break;
    default:
        return false;
    }
    // The press ends before the command runs: its dialog or the rebuilt list takes over.
    const int sceneId = scene_->id;
    // The id and the pane are copied to locals because the command may rebuild the list and
    // destroy this button; no member is used after runKey starts.
    SceneListComponent& pane = pane_;
    if (mouseService)
        mouseService->cancelDrag();
    endPress();
    return pane.runKey(sceneId, code);
}

void SceneButtonControl::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    Edit::EditService& edit = pane_.editService();
    int position = 0;
    for (const auto& item : Edit::SceneMenu::addSceneMenuItems(edit, scene_->id, scene_->id)) {
        if (item.label.empty())
            menu.insertSeparator();
        else
            menu.insertItem(item.label, item.action);
        if (item.grayed)
            menu.enableByPosition(position, false);
        // Separators count as positions too, so the number advances for them as well and a grayed
        // item is disabled at its true place.
        ++position;
    }
    menu.insertSeparator();
    pane_.createWindowMenu(menu);
    menuOpen_ = true;
    procPaint();
    // A chosen command may destroy this button before show returns. The local share keeps the flag
    // readable, and no member is touched once it is false.
    const std::shared_ptr<bool> alive = alive_;
    menu.show();
    if (!*alive)
        return;
    menuOpen_ = false;
    procPaint();
}

void SceneButtonControl::procHover() { Edit::SceneMenu::showInformation(pane_.editService(), *scene_); }

void SceneButtonControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    const int h = itemHeight_;
    // The current scene's look wins over an open menu, and that over the normal hover and press
    // states.
    const int body = scene_ == pane_.editService().currentScene() ? StyleBrushList::ButtonBodySelect
        : menuOpen_                                               ? StyleBrushList::ButtonBodyPress
                                                                  : stateBrush();
    painter->fillRect(r.x, r.y, r.w, h, color(body));
    // The icon keeps 3 pixels clear on each side: a body 30 high gives an icon of 24. The text
    // starts one body height from the left, just past that square.
    const int iconSize = std::max(h - 6, 1);
    painter->drawBitmap(r.x + 3, r.y + 3, iconSize, iconSize,
        pane_.windowService->icons().get(Window::IconBitmapList::FilmStrip), 1.0f);
    int textWidth = 0;
    int textHeight = 0;
    measure(scene_->name, controlFont(), textWidth, textHeight);
    painter->drawElidedText(r.x + h, r.y + (h - textHeight) / 2, std::max(r.w - h, 0), textHeight, scene_->name,
        color(enabled ? StyleBrushList::Text : StyleBrushList::TextDisable), controlFont());
    painter->fillRect(r.x, r.y + h, r.w, r.h - h, color(StyleBrushList::Grouping));
}

} // namespace Component
