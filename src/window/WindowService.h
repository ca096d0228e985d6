// The main window and the main thread's loop: the window's input gate, its settings
// group "Window", the wait-handle registry whose callbacks run inside the loop, and
// the painting of the docking area.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "platform/gui/InputRecord.h"
#include "window/DockLayout.h"
#include "window/Painter.h"
#include "window/WindowMenuManager.h"
#include "window/WindowMouse.h"

namespace Platform::Gui {
class Surface;
}

namespace Window {

class IconBitmapList;
class RenderTarget;
class ShortcutTable;
class StyleBrushList;
class WindowFooter;
class WindowClient;

class WindowService : public WindowMouse {
public:
    // The wait handles one pass of the loop may watch.
    static constexpr size_t maximumWaitHandles = 63;

    // Later Parts fill these seams; an empty one is skipped.
    struct Hooks {
        // Asked before the main window closes; false keeps it open (the edit service
        // offers to save a modified project here).
        std::function<bool()> confirmClose;
        // While input is disabled (a file export runs) the export's hook may take input.
        std::function<bool(Platform::Gui::InputRecord&)> messageHook;
        // Keys that no control with the focus took (the shortcut table).
        std::function<bool(int key)> shortcutKey;
    };

    // Reads the "Window" group from store and writes it back when the service goes.
    WindowService(System::IniFile& store, const System::IniFile& style, Hooks hooks = {});
    ~WindowService() override;

    static constexpr const wchar_t* title = L"Vetrel Lumeda2";

    // Runs the loop until the main window closes; rethrows what left it.
    void processMessage();
    void updateLayout();
    void updateClientSize(int width, int height);

    // Callbacks run on the main thread while fd is readable. False (and nothing
    // registered) for an empty callback or when the registry is full.
    bool addWaitHandle(int fd, std::function<void()> callback);
    void removeWaitHandle(int fd);

    // Off while a file export runs: the windows take no input but what the message hook
    // takes, and the five menus of the bar are greyed.
    void setInputEnabled(bool enabled);
    // Whether a window may close now; while input is off the request goes to the message
    // hook and the window stays.
    bool passesClose();
    // The class procedure's filter for one record of any toolkit window: input gate,
    // then the mouse service. True when the record was taken.
    bool filterInput(Platform::Gui::Surface* window, Platform::Gui::InputRecord& record);

    // The registry of panes by title: the order in which titles first registered
    // survives a pane being rebuilt.
    struct WindowClientReference {
        WindowClient* client = nullptr;
        int order = 0;
    };
    void registerClient(WindowClient& client);
    void unregisterClient(WindowClient& client);
    WindowClient* findClient(const std::wstring& title) const;
    const std::vector<WindowClient*>& dockedClients() const { return docked_; }
    // The panes that exist, in the order their titles first registered.
    std::vector<WindowClient*> clients() const;
    // Groups or ungroups a docked pane with the other grouped panes of its area; exactly
    // one member of a group is shown.
    void setGroup(WindowClient& client, bool on);
    // The pane takes the place of the shown member of its area's group, which is hidden.
    void takeGroupPlace(WindowClient& client);
    // The language changed: the menus are built again and the bar shows them.
    void changeLanguage(ShortcutTable& shortcuts);
    // Shows a hidden pane (a grouped one takes the shown member's place).
    void showWindowClient(WindowClient& client);
    // Rebuilds the pane of that title from the loop, then lays the window out again.
    void recreateLater(const std::wstring& title);

    void procMouseMove(int x, int y) override;
    void procLButtonDown(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procCaptureLost() override;

    Platform::Gui::Surface& mainWindow() { return *surface_; }
    System::IniFile& store() { return store_; }
    DockLayout& dockLayout() { return dockLayout_; }
    StyleBrushList& brushes() { return *brushes_; }
    // The main window's icons, decoded as controls first draw them.
    IconBitmapList& icons();
    WindowFooter& footer() { return *footer_; }
    WindowMenuManager& menus() { return menus_; }
    int groupTabHeight() const { return groupTabHeight_; }
    const TextFormat& controlFormat() const { return controlFormat_; }

    System::Config::Group windowGroup { "Window" };
    System::Config::Int x { windowGroup, "x", 0 };
    System::Config::Int y { windowGroup, "y", 0 };
    System::Config::Int w { windowGroup, "w", 1280 };
    System::Config::Int h { windowGroup, "h", 720 };
    System::Config::Int zoom { windowGroup, "zoom", 0 };

private:
    void showMenuBar();
    void paintAll();
    void paintEmptyArea();
    void paintSeparators();
    void layoutClients();
    void onPlacementChanged();

    System::IniFile& store_;
    System::Config::Binding binding_;
    Hooks hooks_;
    MouseRect mouseRect_;
    std::unique_ptr<StyleBrushList> brushes_;
    int separatorSize_;
    int footerHeight_;
    int groupTabHeight_;
    TextFormat controlFormat_;
    WindowMenuManager menus_;
    std::unique_ptr<Platform::Gui::Surface> surface_;
    std::unique_ptr<RenderTarget> renderTarget_;
    std::unique_ptr<WindowFooter> footer_;
    std::unordered_map<int, std::function<void()>> waitHandles_;
    std::unordered_map<std::wstring, WindowClientReference> clients_;
    std::vector<WindowClient*> docked_;
    DockLayout dockLayout_;
    bool inputEnabled_ = true;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
};

} // namespace Window
