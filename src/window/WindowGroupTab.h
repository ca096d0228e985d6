// The tab strip above the shown member of a group of docked panes: the panes of one
// area that share one place, of which exactly one is shown. Clicking a tab shows its
// pane; dragging the shown member's tab moves it along the strip.
#pragma once

#include <memory>
#include <vector>

#include "window/LayoutVector.h"
#include "window/WindowControl.h"

namespace Window {

class Painter;
class WindowClient;
class WindowService;

class WindowGroupTab {
public:
    class Control : public WindowControl {
    public:
        Control(LayoutVector& area, WindowClient& pane);

        bool isDragging() const;
        void sortTabs() { WindowGroupTab::sortTabs(tabs); }
        // Draws through painter in window coordinates; procPaint draws on the window.
        void paint(Painter& painter);

        void updateLayout() override;
        void procPaint() override;
        void procMouseMove(int x, int y) override;
        void procLButtonDown(int x, int y) override;
        void procDrag(int dx, int dy) override;
        void procMouseLeave() override;
        void procCaptureLost() override;
        void procContextMenu(int x, int y) override;

        // The strip's height; the pane's placement sets it.
        int height = 0;
        WindowClient* hovered = nullptr;
        std::vector<WindowClient*> tabs;

    private:
        // The hovered tab, found again from the last pointer position when none is.
        WindowClient* findHovered();
        // The tab under a strip x, or -1 without tabs.
        int tabAt(int x) const;
        WindowClient& pane_;
    };

    explicit WindowGroupTab(WindowClient& pane);
    WindowGroupTab(const WindowGroupTab&) = delete;
    WindowGroupTab& operator=(const WindowGroupTab&) = delete;

    // Places the strip across the top height pixels above the pane's rectangle.
    void place(int stripHeight);

    LayoutVector area;
    std::unique_ptr<Control> control;

    // The grouped, docked panes of owner's area, in docked order, sorted into tab order.
    static std::vector<WindowClient*> collectTabs(WindowService& service, const WindowClient& owner);
    // Orders by "group" value and renumbers them 1, 2, 3, ...; panes with equal values
    // keep their docked order, so the tabs never swap places between two paints.
    static void sortTabs(std::vector<WindowClient*>& tabs);
};

} // namespace Window
