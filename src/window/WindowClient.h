// The base of every pane: a rectangle docked in the main window by layout fractions
// or alone in a floating window, with its placement kept in its own ini section.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "foundation/Config.h"
#include "window/DockedPane.h"
#include "window/WindowMouse.h"

namespace Window {

class WindowService;
class WindowFloating;
class BaseMenu;
class WindowGroupTab;
class WindowControl;
class LayoutVector;

class WindowClient : public WindowMouse {
public:
    struct Placement {
        float left;
        float top;
        float right;
        float bottom;
        int area;
        bool visible;
    };
    enum Kind { fixed = 0, floatable = 1, floatableFramed = 2 };

    static constexpr int hiddenPosition = 65536;

    // section: the pane's section of the main ini; it must live as long as the pane.
    WindowClient(WindowService& service, const wchar_t* title, const char* section, Placement placement, int kind);
    ~WindowClient() override;

    virtual void procPaint() { }
    virtual void procMove() { }
    // The title as shown, in the chosen language.
    virtual std::wstring getWindowTitle() const;
    virtual std::wstring getTabTitle() const { return getWindowTitle(); }
    virtual void setVisible(bool visible);
    // Destroys this pane and builds it anew from its settings. The application holds the
    // pane, so docking and undocking ask it through recreate (false while it is not set).
    virtual bool recreateInstance();
    std::function<bool()> recreate;
    // Appends the window-placement sub-menu; panes add their own items and call this.
    virtual void createWindowMenu(BaseMenu& parent);
    // The pieces of that sub-menu, which the group tab strip's menu puts together too.
    void insertAreaItems(BaseMenu& menu);
    void insertMoveItems(BaseMenu& menu);
    void insertWindowItems(BaseMenu& menu);

    // Moves the pane among the visible panes of its area, in their order on the screen.
    enum class Move { first, previous, next, last };
    void moveInArea(Move move);

    void updateRect(bool forced);
    void setArea(int area);
    // Docks or undocks the pane. The pane is rebuilt from the main loop afterwards, never
    // from inside the handler that asked (which would go on running on a freed pane).
    bool setFloating(bool floating);
    void toggleVisible();

    bool isHidden() const { return dock.hide; }
    bool isFloating() const { return floatingSetting != 0; }
    WindowFloating* floatingWindow() const { return floating_.get(); }
    // The tab strip above a shown, docked member of a group; null otherwise.
    WindowGroupTab* groupTab() const { return groupTab_.get(); }
    int groupTabHeight() const;

    WindowService* windowService;
    MouseRect rectangle;
    const wchar_t* title;
    int kind;
    // The placement the docking engine works on; written back to the settings at the end.
    DockedPane dock;

    System::Config::Group group;
    System::Config::Float leftSetting;
    System::Config::Float topSetting;
    System::Config::Float rightSetting;
    System::Config::Float bottomSetting;
    System::Config::Int areaSetting;
    System::Config::Int hideSetting;
    System::Config::Int groupSetting;
    System::Config::Int floatingSetting;
    System::Config::Int xSetting;
    System::Config::Int ySetting;
    System::Config::Int wSetting;
    System::Config::Int hSetting;
    System::Config::Int zoomSetting;

protected:
    static constexpr int noFill = -1;
    // One paint of the pane: its area filled with the style brush fill (a StyleBrushList
    // index, or noFill), then each part in order. Nothing while the pane is hidden or
    // has no window.
    void paintPane(int fill, std::initializer_list<WindowControl*> parts);
    // The same, with the top-level controls of each area as the parts.
    void paintAreas(int fill, std::initializer_list<const LayoutVector*> areas);

private:
    void saveDock();
    bool beginPanePaint(int fill);

    std::unique_ptr<System::Config::Binding> binding_;
    std::unique_ptr<WindowFloating> floating_;
    std::unique_ptr<WindowGroupTab> groupTab_;
};

} // namespace Window
