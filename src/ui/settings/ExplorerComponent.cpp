// Media explorer pane.
#include "ui/settings/ExplorerComponent.h"

#include <filesystem>
#include <system_error>

#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/FilePath.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/gui/PopupList.h"
#include "platform/gui/Surface.h"
#include "ui/settings/ExplorerBookmarks.h"
#include "ui/settings/SettingText.h"
#include "window/ListBox.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowGroupTab.h"
#include "window/WindowService.h"
#include "window/control/EditControl.h"
#include "window/control/ExplorerControl.h"
#include "window/control/Glyph.h"
#include "window/control/IconButtonControl.h"
#include "window/control/LayoutControl.h"
#include "window/dialog/DialogTemplate.h"

namespace Component {
namespace {

// Builds a folder browsing pane from a header strip and a browser control, and turns typed text,
// bookmarks and menu choices into checked navigation. Text from the address box, the bookmark list
// and the context menu goes through openFolder, which resolves it to an existing folder before
// handing it to the browser. The browser holds the current folder; its navigation callback and the
// bookmark event both lead to updateAddress, which refreshes the address box and the tabs. The
// bookmark list is shared by all panes, and pane 0 loads and saves it.
const Control::Glyph backGlyph { {}, {},
    { { 0.25f, 0.5f, 0.75f, 0.5f }, { 0.25f, 0.5f, 0.45f, 0.3f }, { 0.25f, 0.5f, 0.45f, 0.7f } }, 0.1f };
// The back arrow mirrored: each x becomes 1 - x, so the tip moves from 0.25 to 0.75 and the barbs
// end at 0.55 instead of 0.45.
const Control::Glyph forwardGlyph { {}, {},
    { { 0.25f, 0.5f, 0.75f, 0.5f }, { 0.75f, 0.5f, 0.55f, 0.3f }, { 0.75f, 0.5f, 0.55f, 0.7f } }, 0.1f };
// The back arrow with x and y swapped, which puts the tip at y 0.25.
const Control::Glyph parentGlyph { {}, {},
    { { 0.5f, 0.25f, 0.5f, 0.75f }, { 0.5f, 0.25f, 0.3f, 0.45f }, { 0.5f, 0.25f, 0.7f, 0.45f } }, 0.1f };
// A folder outline.
const Control::Glyph bookmarkGlyph { {}, {},
    { { 0.18f, 0.28f, 0.4f, 0.3f }, { 0.4f, 0.28f, 0.5f, 0.38f }, { 0.5f, 0.38f, 0.82f, 0.38f },
        { 0.82f, 0.38f, 0.82f, 0.72f }, { 0.18f, 0.72f, 0.82f, 0.72f }, { 0.18f, 0.28f, 0.18f, 0.72f } },
    0.1f };

// The text after the last separator; the whole path when it ends in one.
std::wstring lastComponent(const std::wstring& path)
{
    // A path ending in a separator, such as C:/, is kept whole, since cutting it would leave an
    // empty tab title.
    const size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos || slash + 1 == path.size())
        return path;
    return path.substr(slash + 1);
}

std::filesystem::path osPath(const std::wstring& path) { return std::filesystem::path(System::FilePath(path).os()); }

bool isFolder(const std::filesystem::path& path)
{
    // With an error_code the test does not throw: a missing or unreadable path counts as no
    // folder.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Covers 0 to 31 and 127, so tab, CR and LF count but a space (32) does not.
bool hasControlCharacter(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

// The visible and stored numbers are one above the index: index 0 gives the section
// Window.explorer:1.
ExplorerNames::ExplorerNames(int index)
    : titleText(std::wstring(ExplorerComponent::paneTitle) + L":" + std::to_wstring(index + 1))
    , sectionText("Window.explorer:" + std::to_string(index + 1))
{
}

ExplorerComponent::ExplorerComponent(
    Window::WindowService& service, System::IniFile& store, const System::IniFile& style, int index)
    : ExplorerNames(index)
    , WindowClient(
          service, titleText.c_str(), sectionText.c_str(), Placement { 0.0f, 0.0f, 0.2f, 0.7f, 0, index == 0 }, fixed)
    , index_(index)
    , headerHeight_(style.getSection("Layout").find("ExplorerHeaderHeight").toInt(defaultHeaderHeight))
{
    // Right clicks on the header strip's buttons open the pane's menu; the folder view
    // has its own.
    contextMenuEnabled = true;
    // root_ must be filled in before the controls are built on it. It points at the pane's
    // rectangle instead of copying it, so procMove can lay out again from the current size.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    // The three buttons are squares of the header height. At the default of 24 they start at 0, 24
    // and 48, and the strip starts at 72.
    const int h = headerHeight_;
    back_ = std::make_unique<Control::IconButtonControl>(root_, 0, 0, h, h, &backGlyph);
    forward_ = std::make_unique<Control::IconButtonControl>(root_, h, 0, h, h, &forwardGlyph);
    parent_ = std::make_unique<Control::IconButtonControl>(root_, 2 * h, 0, h, h, &parentGlyph);
    strip_ = std::make_unique<Control::LayoutControl>(root_, 3 * h, 0, 0, h);
    // The address box and bookmark button are placed on strip_, not on root_, so strip_ has to
    // exist before them and outlive them.
    address_ = std::make_unique<Control::EditControl>(*strip_, 0, -h);
    bookmark_ = std::make_unique<Control::IconButtonControl>(*strip_, -h, 0, 0, 0, &bookmarkGlyph);
    browser_ = std::make_unique<Control::ExplorerControl>(root_, 0, h, 0, 0, sectionText, store,
        std::vector<std::wstring> { Control::ExplorerControl::nameColumn, Control::ExplorerControl::sizeColumn,
            Control::ExplorerControl::dateColumn });
    Window::StyleBrushList& brushes = service.brushes();
    browser_->setColors(brushes.get(Window::StyleBrushList::Background).argb(),
        brushes.get(Window::StyleBrushList::Text).argb(), brushes.get(Window::StyleBrushList::GroupingSelect).argb());
    address_->centerVertically = true;
    // Keeps characters 0 to 31, line breaks among them, out of the address text.
    address_->inputFilter = L"[^\\x00-\\x1f]";

    back_->toolTip = SettingText::message(L"前に戻る");
    forward_->toolTip = SettingText::message(L"次に移動");
    parent_->toolTip = SettingText::message(L"親のフォルダに移動");
    bookmark_->toolTip = SettingText::message(L"ブックマークを表示");

    back_->onClick = [this](Control::ButtonControl&) { browser_->goBack(); };
    forward_->onClick = [this](Control::ButtonControl&) { browser_->goForward(); };
    parent_->onClick = [this](Control::ButtonControl&) { browser_->goParent(); };
    bookmark_->onClick = [this](Control::ButtonControl&) { showBookmarkList(); };
    address_->onKey = [this](int key) {
        // 13 is the Enter key. It is reported as handled even when openFolder refuses the text,
        // because openFolder has then shown its own message.
        if (key != 13)
            return false;
        openFolder(address_->text);
        return true;
    };
    // openFolder does not set the address text after a successful navigation; it relies on this
    // callback for that.
    browser_->onNavigate = [this](Control::ExplorerControl&) { updateAddress(); };
    // Registered under this pane's event owner, which is how the destructor finds the listener
    // again. A change made in any pane thereby refreshes this one.
    if (eventService_)
        eventService_->bookmarksChanged.add(eventOwner(), [this] { updateAddress(); });
    // Loading empties the shared list first, so a load by each further pane would drop bookmarks
    // changed since the first one.
    if (index_ == 0)
        ExplorerBookmarks::load(System::FileName::expanded(ExplorerBookmarks::fileName));
}

ExplorerComponent::~ExplorerComponent()
{
    // The list is one for the process, so this single save also covers changes made through the
    // other panes.
    if (index_ == 0)
        ExplorerBookmarks::save(System::FileName::expanded(ExplorerBookmarks::fileName));
    // The browser writes its folder and look into the settings store as it goes.
    browser_.reset();
    // The controls go in reverse order of creation, so bookmark_ and address_ are gone before the
    // strip_ they are placed on.
    bookmark_.reset();
    address_.reset();
    strip_.reset();
    parent_.reset();
    forward_.reset();
    back_.reset();
    // The listener captured this pane. Left registered, the next bookmark change would call
    // updateAddress on a destroyed object.
    if (eventService_)
        eventService_->removeInstance(eventOwner());
}

// The reference is to the browser's own value, so code that runs after a possible navigation, such
// as a menu action, needs a copy.
const std::wstring& ExplorerComponent::folderPath() const { return browser_->folderPath.get(); }

void ExplorerComponent::procPaint()
{
    if (isHidden() || !window)
        return;
    window->beginPaint();
    // Fills just the header strip. The browser's area is left alone, and browser_ is not painted
    // from here.
    window->fillRect(rectangle.x, rectangle.y, rectangle.w, headerHeight_,
        windowService->brushes().get(Window::StyleBrushList::Background).argb());
    back_->procPaint();
    forward_->procPaint();
    parent_->procPaint();
    address_->procPaint();
    bookmark_->procPaint();
    window->endPaint();
}

void ExplorerComponent::procMove()
{
    // The layout is recalculated first, because the browser's move and the address box's scroll
    // position depend on the new rectangles.
    root_.updateLayoutRect();
    browser_->procMove();
    address_->updateScroll();
}

std::wstring ExplorerComponent::getWindowTitle() const
{
    const std::wstring& folder = folderPath();
    if (auto name = ExplorerBookmarks::findName(folder))
        return *name;
    if (!folder.empty())
        return folder;
    // Reached when no folder is shown and no bookmark matches. The number is the index plus one,
    // as in the pane's own title text.
    return SettingText::menu(paneTitle) + L":" + std::to_wstring(index_ + 1);
}

std::wstring ExplorerComponent::getTabTitle() const
{
    const std::wstring& folder = folderPath();
    if (auto name = ExplorerBookmarks::findName(folder))
        return *name;
    // For C:/media/clips without a bookmark the tab reads clips, while the window title has the
    // whole path.
    if (!folder.empty())
        return lastComponent(folder);
    return SettingText::menu(paneTitle) + L":" + std::to_wstring(index_ + 1);
}

bool ExplorerComponent::recreateInstance()
{
    throw System::Exception("Component::ExplorerComponent::recreateClient", "not support floating window");
}

void ExplorerComponent::updateAddress()
{
    const std::wstring& folder = folderPath();
    // The box may hold a name in place of a path, which is why openFolder also looks its text up
    // among the bookmarks.
    address_->setText(ExplorerBookmarks::findName(folder).value_or(folder));
    // A tab of a group shows the short title: every strip is drawn again.
    for (Window::WindowClient* client : windowService->clients())
        if (Window::WindowGroupTab* tabs = client->groupTab())
            tabs->control->procPaint();
}

void ExplorerComponent::reportError(const std::wstring& text)
{
    System::Log::warn("Component::ExplorerComponent", L"%ls", text.c_str());
    if (showError)
        showError(text);
}

bool ExplorerComponent::openFolder(const std::wstring& text)
{
    // Before the browser is ready the request is dropped with no message, and the caller just gets
    // false.
    if (!browser_->isInitialized())
        return false;
    std::wstring path = text;
    // The box shows a bookmarked folder by its name: Enter goes there again.
    for (const auto& bookmark : ExplorerBookmarks::list())
        if (bookmark.name == text && !isFolder(osPath(text))) {
            // An existing folder with the typed text as its path wins over a bookmark of the same
            // name. Of the bookmarks, the first match is taken.
            path = bookmark.path;
            break;
        }
    // Expansion comes after the lookup because bookmarks keep their path variable. The loop below
    // stops at one character, so a lone backslash survives.
    path = System::FileName::expanded(path);
    // The program's folders are written with a trailing backslash.
    while (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    // An empty path goes straight to the browser; joined to the current folder below, it would
    // merely mean the folder already shown.
    if (path.empty())
        return browser_->navigate(path);
    // The / operator handles both kinds of path: with C:/media shown, clips becomes
    // C:/media/clips, while an absolute path replaces the left side.
    const std::filesystem::path target = osPath(folderPath()) / osPath(path);
    if (!isFolder(target)) {
        std::error_code error;
        // Asked just to choose the message: something that exists is not a folder, anything else
        // was not found. An error while checking counts as not found.
        const bool exists = std::filesystem::exists(target, error);
        reportError(
            SettingText::message(exists ? L"フォルダではありません" : L"フォルダが見つかりません") + L"\n" + path);
        // Puts the current folder or its bookmark name back in the box in place of the refused
        // text.
        updateAddress();
        return false;
    }
    // Normalizing works on the text alone: C:/media/./clips becomes C:/media/clips, and symbolic
    // links are not resolved.
    return browser_->navigate(System::toWide(target.lexically_normal().string()));
}

void ExplorerComponent::addBookmark(const std::wstring& path)
{
    // The expanded form serves the checks and the suggested name. The bookmark itself stores path
    // as it was given, with its variable.
    const std::wstring expanded = System::FileName::expanded(path);
    const std::wstring name = ExplorerBookmarks::defaultName(expanded);
    // A line break in the path would split the bookmark's line in explorer.ini.
    if (expanded.empty() || hasControlCharacter(expanded) || !isFolder(osPath(expanded))) {
        reportError(SettingText::message(L"このフォルダはブックマークに追加できません"));
        return;
    }
    // Stays empty when the question is cancelled, which keeps that case apart from an empty name
    // that was confirmed.
    std::optional<std::wstring> chosen;
    // A set callback replaces the built-in dialog entirely; both are offered the same default
    // name.
    if (askBookmarkName) {
        chosen = askBookmarkName(name);
    } else {
        Dialog::DialogTemplate dialog(SettingText::menu(L"ブックマークの追加"));
        Dialog::DialogItemText* item = dialog.addText(name, true);
        item->label = L"名前";
        if (dialog.create(0, static_cast<QWidget*>(windowService->mainWindow().nativeHandle()), windowService))
            chosen = item->text;
    }
    // Cancelling and confirming an empty name both end here with the list unchanged and no
    // message.
    if (!chosen || chosen->empty())
        return;
    // A name already in use is replaced without a further question. The notification then updates
    // the address boxes, so nothing is refreshed here.
    ExplorerBookmarks::add(*chosen, path, eventService_);
}

void ExplorerComponent::removeBookmark(const std::wstring& path) { ExplorerBookmarks::remove(path, eventService_); }

void ExplorerComponent::showBookmarkList()
{
    // Returns before the list box is set up, so an empty drop-down never appears.
    if (ExplorerBookmarks::list().empty()) {
        Window::ToolTips::showAtCursor(SettingText::message(L"ブックマークを追加すると表示されます"), 3000);
        return;
    }
    Window::ListBox::initialize();
    // Sorts the shared list in place, so it has to come before the loop that walks it.
    ExplorerBookmarks::sort();
    const std::wstring& folder = folderPath();
    for (const auto& bookmark : ExplorerBookmarks::list()) {
        // Copied because the action runs later, when the bookmark may have been removed or moved
        // within the list.
        const std::wstring target = bookmark.path;
        Window::ListBox::addItem(
            bookmark.name, [this, target] { openFolder(target); }, bookmark.path == folder);
    }
    int mainWidth = 0;
    int mainHeight = 0;
    windowService->mainWindow().clientSize(mainWidth, mainHeight);
    // The strip's rectangle holds the address box and the bookmark button, so the list is placed
    // against both and not against the button alone.
    const Window::MouseRect& r = strip_->fullRect;
    Window::ListBox::show(
        *window, r.x, r.y, r.w, r.h, address_.get(), mainHeight, Platform::Gui::PopupList::screenBottom());
}

void ExplorerComponent::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    buildContextMenu(menu);
    menu.show();
}

void ExplorerComponent::buildContextMenu(Window::BaseMenu& menu)
{
    // A copy, so that both bookmark actions apply to the folder for which the menu was built, even
    // if the pane has moved on.
    const std::wstring folder = folderPath();
    const bool marked = ExplorerBookmarks::findName(folder).has_value();
    menu.insertItem(SettingText::menu(L"ブックマークに追加"), [this, folder] { addBookmark(folder); });
    // Positions count from the top of the menu, so an item inserted above these two would shift 0
    // and 1. Exactly one of the pair is enabled, depending on whether the folder has a bookmark.
    menu.enableByPosition(0, !marked);
    menu.insertItem(SettingText::menu(L"ブックマークから削除"), [this, folder] { removeBookmark(folder); });
    menu.enableByPosition(1, marked);
    menu.insertSeparator();
    {
        // The block ends the submenu object's life before the parent menu gets its next separator.
        Window::BaseMenu data(menu, SettingText::menu(L"アプリケーションデータ"));
        for (const auto& [label, path] : folders) {
            // The action keeps its own copy of the path, since folders is a public member that can
            // change after the menu is built. The path variable in it is expanded by openFolder.
            const std::wstring target = path;
            data.insertItem(SettingText::menu(label), [this, target] { openFolder(target); });
        }
    }
    menu.insertSeparator();
    createWindowMenu(menu);
}

} // namespace Component
