// The object list pane's entries, their drawing and clicks, listeners and menus.
#include "ui/timeline/ObjectListComponent.h"

#include "edit/CommandMenu.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "ui/timeline/ObjectButtonControl.h"
#include "window/PopupMenu.h"
#include "window/WindowService.h"
#include "window/control/ListItemControl.h"
#include "window/control/TitleHeaderControl.h"

namespace Component {

// Keeps a pane of rows in step with the objects under the cursor. Scene events lead to
// rebuildList, which asks listing_ for the objects and either rebinds the existing rows or makes
// new ones, while selection and focus events only repaint. The filter options live in listing_ and
// are tied to the stored settings by binding_, so listing_ has to be constructed before it. The
// menus flip those options and rebuild, and the editing entries act on the current selection.
ObjectListComponent::ObjectListComponent(
    Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style, System::IniFile& store)
    : WindowClient(service, paneTitle, "Window.object.list",
        Placement { 0.75f, 0.55f, 1, 1, Window::DockedPane::right, true }, floatable)
    , edit_(edit)
    , listing_(edit)
    , binding_(listing_.options, store)
    , itemHeight_(style.getSection("Layout").find("ListItemHeight").toInt(20))
{
    contextMenuEnabled = true;
    // root_ is filled in before the header and the list are built on it. It points at the pane's
    // rectangle instead of copying it, so later size changes are seen through the pointers.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    const int titleHeight = style.getSection("Layout").find("TitleHeaderHeight").toInt(22);
    header_ = std::make_unique<Control::TitleHeaderControl>(root_, *this, paneTitle, titleHeight);
    list_ = std::make_unique<Control::ListItemControl>(
        root_, 0, titleHeight, 0, 0, style.getSection("Layout").find("ScrollBarSize").toInt(20));
    // Without an event service the pane subscribes to nothing. The first three events can change
    // which objects are listed and need a rebuild; selection and focus only change row colours.
    if (auto* events = edit_.events()) {
        events->objectChanged.add(this, [this](const std::shared_ptr<Edit::Object>&) { rebuildList(); });
        events->currentFrame.add(this, [this](int) { rebuildList(); });
        events->sceneSettings.add(this, [this](int) { rebuildList(); });
        events->selectionChanged.add(this, [this] { list_->procPaint(); });
        events->focusObject.add(this, [this](const std::shared_ptr<Edit::Object>&) { list_->procPaint(); });
    }
}

// The listeners capture this, so they must be removed before the pane goes away.
ObjectListComponent::~ObjectListComponent()
{
    if (auto* events = edit_.events())
        events->removeInstance(this);
}

void ObjectListComponent::rebuildList()
{
    listed_ = listing_.collect();
    auto& items = list_->items;
    // Only the number of rows is compared, not which objects they show; setObject handles a row
    // whose object has changed. Keeping the controls avoids destroying and recreating them on
    // every cursor step.
    if (items.size() == listed_.size()) {
        // The same occupancy keeps the entries and only rebinds them.
        for (size_t i = 0; i < items.size(); ++i)
            static_cast<ObjectButtonControl&>(*items[i]).setObject(listed_[i]);
    } else {
        items.clear();
        for (const auto& object : listed_)
            list_->addItem(std::make_unique<ObjectButtonControl>(*list_, *this, itemHeight_, object));
    }
    // Rows are put in order and laid out before procMove and procPaint, so that drawing uses the
    // final positions.
    list_->sortItems();
    list_->layoutItems();
    list_->procMove();
    list_->procPaint();
}

// Rebuilds on hiding as well as on showing, so the rows are current when the pane appears.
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
    // collect reads the options afresh on each rebuild, so running this after a toggle is enough
    // to apply it.
    auto rebuild = [this] { rebuildList(); };
    sub.insertToggle(L"メディアオブジェクトを表示する", listing_.displayMediaObject, rebuild);
    sub.insertToggle(L"フィルタオブジェクトを表示する", listing_.displayFilterObject, rebuild);
    sub.insertToggle(L"制御オブジェクトを表示する", listing_.displayControlObject, rebuild);
    sub.insertSeparator();
    sub.insertToggle(L"映像(画像)系のオブジェクトを表示する", listing_.displayVideoObject, rebuild);
    sub.insertToggle(L"音声系のオブジェクトを表示する", listing_.displayAudioObject, rebuild);
    // The base class adds its own entries after the filter submenu.
    WindowClient::createWindowMenu(menu);
}

// The menu depends on the scene's selection, not on the row or point clicked; the coordinates are
// ignored.
void ObjectListComponent::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    Edit::EditCommand command(edit_);
    const auto& scene = *edit_.currentScene();
    auto append = [&menu](const std::vector<Edit::CommandMenu::Item>& items) {
        for (const auto& item : items)
            menu.insertAction(item.label, item.action, item.grayed);
    };
    if (scene.selection.objects.empty()) {
        // Each action captures its own copy of command, and mutable lets it call methods that
        // modify that copy. Paste is the only editing entry without a selection, and it is
        // disabled while the clipboard is empty.
        menu.insertItem(L"貼り付け", [command]() mutable { command.pasteObject(); })
            .setEnabled(!edit_.objectClipboard.objects.empty());
    } else {
        append(Edit::CommandMenu::addEditMenuItems(edit_, command));
        menu.insertSeparator();
        // Adjusting the layer range needs a ranged control in the selection and at least one more
        // object beside it.
        if (scene.selection.rangedControlSelected && scene.selection.objects.size() >= 2) {
            menu.insertItem(L"対象レイヤー範囲を調整", [command]() mutable { command.adjustTargetLayerRange(); });
            menu.insertSeparator();
        }
        append(Edit::CommandMenu::addGroupMenuItems(edit_, command));
    }
    menu.insertSeparator();
    // The context menu ends with the same entries as the window menu, so the filters can be
    // reached from both.
    createWindowMenu(menu);
    menu.show();
}

} // namespace Component
