// A media explorer pane: a folder of the file system above which sit back, forward and
// parent buttons, an address box and a bookmark button. Files are dragged out of the
// folder view onto the timeline or the preview like any other file drop. Several panes
// may exist; they share the bookmarks, which the first pane (index 0) loads and saves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EventInstance.h"
#include "foundation/IniFile.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Control {
class EditControl;
class ExplorerControl;
class IconButtonControl;
class LayoutControl;
}

namespace Component {

// The pane's title and section, made before the window client that keeps pointers to them.
struct ExplorerNames {
    explicit ExplorerNames(int index);
    std::wstring titleText;
    std::string sectionText;
};

class ExplorerComponent : private ExplorerNames, public Window::WindowClient, public Event::EventInstance {
public:
    static constexpr const wchar_t* paneTitle = L"メディアエクスプローラー";
    static constexpr int defaultHeaderHeight = 24;

    // store: the main settings file (placement and folder view keys); style: style.conf.
    ExplorerComponent(Window::WindowService& service, System::IniFile& store, const System::IniFile& style, int index);
    ~ExplorerComponent() override;

    void procPaint() override;
    void procMove() override;
    void procContextMenu(int x, int y) override;
    // The bookmark name of the folder, else the folder, else the pane's title.
    std::wstring getWindowTitle() const override;
    // The bookmark name, else the folder's last component, else the pane's title.
    std::wstring getTabTitle() const override;
    // The folder view lives in the main window: the pane is never made floating.
    bool recreateInstance() override;

    // Shows the folder in the address box (or its bookmark's name) and on the tab.
    void updateAddress();
    // Opens a folder typed, bookmarked or chosen from the menu. Only a folder that
    // exists is browsed to (nothing is ever opened or run); otherwise the error box
    // says so and the pane stays where it was. A relative path is taken from the
    // folder shown; a bookmark's name (what the address box shows) goes to its folder.
    bool openFolder(const std::wstring& text);
    // Asks for a name and bookmarks the folder; a folder that does not exist is refused.
    void addBookmark(const std::wstring& path);
    void removeBookmark(const std::wstring& path);
    // The bookmarks, sorted, dropped down under the address strip; a hint when there are none.
    void showBookmarkList();

    const std::wstring& folderPath() const;

    // The program's folders offered by the context menu: label and folder with its
    // path variable ("%AppData%\\", ...).
    std::vector<std::pair<std::wstring, std::wstring>> folders;
    // The program's error box; without it the text only goes to the log.
    std::function<void(const std::wstring&)> showError;
    // Asks for a bookmark's name, offering the default; nothing when cancelled.
    std::function<std::optional<std::wstring>(const std::wstring& defaultName)> askBookmarkName;

private:
    void buildContextMenu(class Window::BaseMenu& menu);
    void reportError(const std::wstring& text);

    int index_;
    int headerHeight_;
    Window::LayoutVector root_;
    std::unique_ptr<Control::IconButtonControl> back_;
    std::unique_ptr<Control::IconButtonControl> forward_;
    std::unique_ptr<Control::IconButtonControl> parent_;
    std::unique_ptr<Control::LayoutControl> strip_;
    std::unique_ptr<Control::EditControl> address_;
    std::unique_ptr<Control::IconButtonControl> bookmark_;
    std::unique_ptr<Control::ExplorerControl> browser_;
    friend struct ExplorerComponentProbe; // tests reach the folder browser's history and view
};

} // namespace Component
