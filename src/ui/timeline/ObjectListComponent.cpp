// The object list pane's entries, their drawing and clicks, listeners and menus.
#include "ui/timeline/ObjectListComponent.h"

#include <algorithm>
#include <string_view>

#include "edit/CommandMenu.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "foundation/EventService.h"
#include "platform/gui/Surface.h"
#include "ui/timeline/TimelineBrush.h"
#include "window/IconBitmapList.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/SurfaceCanvas.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/TitleHeaderControl.h"

namespace Component {

namespace {

std::wstring displayName(const Edit::Object& object)
{
    if (!object.name.empty())
        return object.name;
    if (object.effects.empty())
        return {};
    if (std::wstring_view(object.effects.front()->name) == L"フィルタオブジェクト" && object.effects.size() >= 2)
        return object.effects[1]->getDisplayName();
    return object.effects.front()->getDisplayName();
}

} // namespace

ObjectListComponent::ObjectListComponent(
    Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style, System::IniFile& store)
    : WindowClient(service, paneTitle, "Window.object.list",
        Placement { 0.75f, 0.55f, 1, 1, Window::DockedPane::right, true }, floatable)
    , edit_(edit)
    , listing_(edit)
    , binding_(listing_.options, store)
    , itemHeight_(style.getSection("Layout").find("ListItemHeight").toInt(20))
{
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    const int titleHeight = style.getSection("Layout").find("TitleHeaderHeight").toInt(22);
    header_ = std::make_unique<Control::TitleHeaderControl>(root_, *this, paneTitle, titleHeight);
    rows_ = std::make_unique<Rows>(root_, titleHeight, *this);
    if (auto* events = edit_.events()) {
        events->objectChanged.add(this, [this](const std::shared_ptr<Edit::Object>&) { rebuildList(); });
        events->currentFrame.add(this, [this](int) { rebuildList(); });
        events->sceneSettings.add(this, [this](int) { rebuildList(); });
        events->selectionChanged.add(this, [this] { rows_->procPaint(); });
        events->focusObject.add(this, [this](const std::shared_ptr<Edit::Object>&) { rows_->procPaint(); });
    }
}

ObjectListComponent::~ObjectListComponent()
{
    if (auto* events = edit_.events())
        events->removeInstance(this);
}

void ObjectListComponent::rebuildList()
{
    listed_ = listing_.collect();
    rows_->procPaint();
}

void ObjectListComponent::setVisible(bool visible)
{
    WindowClient::setVisible(visible);
    rebuildList();
}

void ObjectListComponent::procPaint() { paintAreas(noFill, { &root_ }); }

void ObjectListComponent::procMove() { root_.updateLayoutRect(); }

void ObjectListComponent::createWindowMenu(Window::BaseMenu& menu)
{
    Window::BaseMenu sub(menu, L"オプション");
    auto rebuild = [this] { rebuildList(); };
    sub.insertToggle(L"メディアオブジェクトを表示する", listing_.displayMediaObject, rebuild);
    sub.insertToggle(L"フィルタオブジェクトを表示する", listing_.displayFilterObject, rebuild);
    sub.insertToggle(L"制御オブジェクトを表示する", listing_.displayControlObject, rebuild);
    sub.insertSeparator();
    sub.insertToggle(L"映像(画像)系のオブジェクトを表示する", listing_.displayVideoObject, rebuild);
    sub.insertToggle(L"音声系のオブジェクトを表示する", listing_.displayAudioObject, rebuild);
    WindowClient::createWindowMenu(menu);
}

void ObjectListComponent::showMenu()
{
    Window::PopupMenu menu;
    Edit::EditCommand command(edit_);
    const auto& scene = *edit_.currentScene();
    auto append = [&menu](const std::vector<Edit::CommandMenu::Item>& items) {
        for (const auto& item : items)
            menu.insertAction(item.label, item.action, item.grayed);
    };
    if (scene.selection.objects.empty()) {
        menu.insertItem(L"貼り付け", [command]() mutable { command.pasteObject(); })
            .setEnabled(!edit_.objectClipboard.objects.empty());
    } else {
        append(Edit::CommandMenu::addEditMenuItems(edit_, command));
        menu.insertSeparator();
        if (scene.selection.rangedControlSelected && scene.selection.objects.size() >= 2) {
            menu.insertItem(L"対象レイヤー範囲を調整", [command]() mutable { command.adjustTargetLayerRange(); });
            menu.insertSeparator();
        }
        append(Edit::CommandMenu::addGroupMenuItems(edit_, command));
    }
    menu.insertSeparator();
    createWindowMenu(menu);
    menu.show();
}

ObjectListComponent::Rows::Rows(Window::LayoutVector& area, int top, ObjectListComponent& pane)
    : WindowControl(area, 0, top, 0, 0)
    , pane_(pane)
{
    contextMenuEnabled = true;
}

void ObjectListComponent::Rows::procPaint()
{
    if (!canPaint() || !window)
        return;
    auto& brushes = pane_.windowService->brushes();
    auto& icons = pane_.windowService->icons();
    const auto& format = pane_.windowService->controlFormat();
    const int h = pane_.itemHeight_;
    const int w = fullRect.w;
    const auto& scene = *pane_.edit_.currentScene();
    const bool anySelected = !scene.selection.objects.empty();
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    canvas.fillRect(0, 0, w, fullRect.h, TimelineBrush::first(brushes, "Grouping"));
    int top = 0;
    for (const auto& object : pane_.listed_) {
        const bool highlighted = anySelected ? object->selected != 0 : object == scene.focusObject;
        canvas.fillRect(0, top, w, h, TimelineBrush::first(brushes, highlighted ? "ButtonBodySelect" : "ButtonBody"));
        const bool enabled = object->effects.empty() || !object->effects.front()->disable;
        const int iconSize = std::max(h - 4, 1);
        canvas.drawBitmap(2, top + 2, iconSize, iconSize, icons.get(ObjectListing::iconOf(*object)), 1.0f);
        canvas.drawText(h, top, w - 3 * h + 6, h, displayName(*object),
            TimelineBrush::first(brushes, enabled ? "Text" : "TextDisable"), format);
        // The show/enable check and, for objects with pictures, the preview lock.
        const int box = h - 6;
        const int checkX = w - box - 3;
        canvas.drawRectOutline(float(checkX), float(top + 3), float(checkX + box), float(top + 3 + box),
            TimelineBrush::first(brushes, "Border"), 1, Window::Canvas::Dash::solid);
        if (enabled)
            canvas.fillRect(checkX + 3, top + 6, box - 6, box - 6, TimelineBrush::first(brushes, "Text"));
        if (ObjectListing::hasLockButton(*object) && !object->effects.empty() && object->effects.front()->displayLock)
            canvas.drawBitmap(checkX - box - 4, top + 3, box, box, icons.get(Window::IconBitmapList::LockClosed), 1.0f);
        canvas.fillRect(0, top + h, w, 2, TimelineBrush::first(brushes, "Grouping"));
        top += h + 2;
    }
    window->endPaint();
}

void ObjectListComponent::Rows::procLButtonDown(int x, int y)
{
    const size_t index = static_cast<size_t>(y / (pane_.itemHeight_ + 2));
    if (y < 0 || index >= pane_.listed_.size())
        return;
    const auto object = pane_.listed_[index];
    const int box = pane_.itemHeight_ - 6;
    const int checkX = fullRect.w - box - 3;
    Edit::EditCommand command(pane_.edit_);
    if (x >= checkX) {
        const bool enabled = object->effects.empty() || !object->effects.front()->disable;
        command.setEnableSelectedObject(object, !enabled);
        return;
    }
    if (x >= checkX - box - 4 && ObjectListing::hasLockButton(*object) && !object->effects.empty()) {
        command.setLockSelectedObject(object, object->effects.front()->displayLock == 0);
        return;
    }
    const bool ctrl = Platform::Gui::Surface::heldModifiers() & 0x4000;
    if (pane_.listing_.click(object, ctrl) && mouseService)
        mouseService->setKeyHold(this, 0x11);
    procPaint();
}

void ObjectListComponent::Rows::procCaptureLost() { pane_.edit_.clickSelectedObject(this); }
void ObjectListComponent::Rows::procHoldRelease() { pane_.edit_.clickSelectedObject(this); }

void ObjectListComponent::Rows::procContextMenu(int, int) { pane_.showMenu(); }

} // namespace Component
