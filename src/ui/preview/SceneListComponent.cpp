// The scene list pane: its buttons from the project, the header's buttons, its menu, the
// scene commands of held keys and the files dropped on it.
#include "ui/preview/SceneListComponent.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "platform/gui/Surface.h"
#include "ui/preview/SceneButtonControl.h"
#include "window/DropRecord.h"
#include "window/PopupMenu.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"
#include "window/control/Glyph.h"
#include "window/control/ListItemControl.h"
#include "window/control/TitleHeaderControl.h"

namespace Component {

namespace {

const Control::Glyph addGlyph { {}, {}, { { 0.5f, 0.28f, 0.5f, 0.72f }, { 0.28f, 0.5f, 0.72f, 0.5f } }, 0.1f };
const Control::Glyph removeGlyph { {}, {}, { { 0.28f, 0.5f, 0.72f, 0.5f } }, 0.1f };
const Window::MouseCursor noCursor { Window::MouseCursor::Shape::no };
// The tip of a drop stands below the pointer's picture.
constexpr int cursorHeight = 20;

// Every layout number brings its own default from the call, so a style without the key still gives
// a usable height or bar width.
int layoutValue(const System::IniFile& style, const char* key, int fallback)
{
    return style.getSection("Layout").find(key).toInt(fallback);
}

} // namespace

// root_ is bound to the window before the header and the list are built on it, and the event
// handler is added only once list_ exists, because rebuild uses list_ without a test. The edit and
// event services are kept by reference and must outlive the pane.
SceneListComponent::SceneListComponent(
    Window::WindowService& service, Edit::EditService& edit, Event::EventService& events, const System::IniFile& style)
    : WindowClient(service, paneTitle, "Window.scene.list",
        Placement { 0, 0.3f, 0.25f, 1, Window::DockedPane::left, false }, floatable)
    , edit_(edit)
    , events_(events)
    , itemHeight_(layoutValue(style, "ListItemHeight", 20))
{
    contextMenuEnabled = true;
    dropEnabled = true;
    root_.pane = this;
    root_.window = window;
    // Both point at the window's own rectangle instead of copying it, so procMove only has to have
    // the layout computed again.
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    const int titleHeight = layoutValue(style, "TitleHeaderHeight", 22);
    header_ = std::make_unique<Control::TitleHeaderControl>(root_, *this, paneTitle, titleHeight);
    // Each added button goes to the right of the ones before: the minus button stands
    // nearest the close button.
    header_->addIconButton(&addGlyph).onClick = [this](Control::ButtonControl&) { edit_.newScene(-1); };
    // The click ends in the "no" cursor when nothing could be deleted; mouseService may be null,
    // hence the test.
    header_->addIconButton(&removeGlyph).onClick = [this](Control::ButtonControl&) {
        if (!deleteCurrentScene() && mouseService)
            mouseService->setCurrentCursor(noCursor);
    };
    list_ = std::make_unique<Control::ListItemControl>(
        root_, 0, titleHeight, 0, 0, layoutValue(style, "ScrollBarSize", 20));
    // The event's number is ignored: whatever scene changed, the whole list is compared again.
    events_.sceneSettings.add(this, [this](int) { rebuild(); });
    rebuild();
}

SceneListComponent::~SceneListComponent()
{
    // The handler added to sceneSettings captures this, so it has to be taken off before the
    // object goes; otherwise the next scene event would call rebuild on a dead pane.
    events_.removeInstance(this);
    list_.reset();
}

void SceneListComponent::rebuild()
{
    // A copy of the project's list, so sorting it leaves the project's order alone. Scenes with
    // equal displayOrder keep their order from the project.
    auto scenes = edit_.project.getSceneList();
    std::stable_sort(
        scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a->displayOrder < b->displayOrder; });
    auto& items = list_->items;
    // The same scenes keep their buttons: a click that changes the current scene comes
    // back here from inside the clicked button.
    const bool same = std::equal(items.begin(), items.end(), scenes.begin(), scenes.end(),
        [](const auto& item, const auto& scene) { return static_cast<SceneButtonControl&>(*item).scene() == scene; });
    // Same means the same scene objects in the same order and number: buttons A, C, B against
    // scenes A, B, C are all made anew.
    if (!same) {
        items.clear();
        for (const auto& scene : scenes)
            list_->addItem(std::make_unique<SceneButtonControl>(*list_, *this, itemHeight_, scene));
    }
    // Runs for kept buttons too. Sorting comes before the layout, which places the items in the
    // order it finds them.
    list_->sortItems();
    list_->layoutItems();
    list_->procMove();
    list_->procPaint();
}

void SceneListComponent::setVisible(bool visible)
{
    WindowClient::setVisible(visible);
    rebuild();
}

void SceneListComponent::procPaint() { paintAreas(noFill, { &root_ }); }

void SceneListComponent::procMove() { root_.updateLayoutRect(); }

void SceneListComponent::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    menu.insertItem(L"シーンを新規作成", [this] { edit_.newScene(-1); });
    menu.insertSeparator();
    createWindowMenu(menu);
    menu.show();
}

// Acts on the scene whose button is held, which need not be the current one. The code has to be a
// default shortcut code already, and true says that the key was used, not that the command
// succeeded.
bool SceneListComponent::runKey(int sceneId, int defaultCode)
{
    switch (defaultCode) {
    case keyDelete:
        edit_.deleteScene(sceneId);
        return true;
    case keyRename:
        edit_.renameScene(sceneId);
        return true;
    case keyCopy:
        edit_.copyScene(sceneId);
        return true;
    case keyDuplicate:
        edit_.duplicateScene(sceneId);
        return true;
    case keyPaste:
        edit_.pasteScene(sceneId);
        return true;
    default:
        return false;
    }
}

bool SceneListComponent::deleteCurrentScene()
{
    auto current = edit_.currentScene();
    // The root scene has id 0 and is kept; having no current scene gives the same answer.
    if (!current || current->id == 0)
        return false;
    edit_.deleteScene(current->id);
    return true;
}

// The first path alone decides. Text files are refused before isObjectFile is asked, and while
// that callback is empty only the two scene formats are taken.
bool SceneListComponent::dropOver(const std::vector<std::wstring>& paths) const
{
    if (paths.empty())
        return false;
    const std::wstring extension = System::FileName::getExtension(paths.front());
    if (extension == L"scene" || extension == L"lmo")
        return true;
    if (extension == L"txt")
        return false;
    return isObjectFile && isObjectFile(paths.front());
}

int SceneListComponent::dropTarget(int y) const
{
    // Walks down the buttons, taking off each height until the rest turns negative. With the list
    // at 22, scrolled by 10, and buttons 22 high, y = 60 gives 48, then 26, 4 and -18: the third
    // scene.
    int rest = y - list_->fullRect.y + list_->scrollPosition;
    for (const auto& item : list_->items) {
        rest -= item->control->fullRect.h;
        if (rest < 0)
            return static_cast<SceneButtonControl&>(*item).scene()->id;
    }
    return -1;
}

// Only the first file is used. A scene file and a media file are given the scene under the
// pointer, an lmo import is not. Whether the type is welcome is not asked again here; procDrop
// asks dropOver first.
bool SceneListComponent::drop(const std::vector<std::wstring>& paths, int y)
{
    if (paths.empty())
        return false;
    const int target = dropTarget(y);
    const std::wstring& path = paths.front();
    const std::wstring extension = System::FileName::getExtension(path);
    if (extension == L"scene")
        return edit_.loadScene(path, target);
    if (extension == L"lmo")
        return edit_.importLmoScene(path);
    return Edit::EditCommand(edit_).createSceneFromMediaFile(path, target);
}

bool SceneListComponent::procDropOver(int, int, Window::DropRecord& drop)
{
    if (!dropOver(drop.files))
        return false;
    int sx = drop.x;
    // Moved down in window coordinates, then converted to the screen: a pointer at y = 50 puts the
    // tip at 70 of the window.
    int sy = drop.y + cursorHeight;
    if (window)
        window->clientToScreen(sx, sy);
    Window::ToolTips::show(sx, sy, L"シーンを作成", 0);
    return true;
}

void SceneListComponent::procDropLeave() { Window::ToolTips::hide(); }

bool SceneListComponent::procDrop(int, int, Window::DropRecord& drop)
{
    Window::ToolTips::hide();
    // The parameter hides the method of the same name, so the call needs this->.
    return dropOver(drop.files) && this->drop(drop.files, drop.y);
}

} // namespace Component
