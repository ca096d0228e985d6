// The Display menu: the panes, the zoom of the preview and of the timeline, the display
// aids and playback.
#pragma once

#include "app/MenuBase.h"

namespace Window {
class WindowClient;
}

namespace Menu {

class DisplayMenu : public MenuBase {
public:
    explicit DisplayMenu(MenuContext context)
        : MenuBase(std::move(context), Window::WindowMenuManager::view)
    {
    }
    void build() override;

    // Stops a running playback (returning to its start frame when asked), else starts it
    // in mode; buffered: the player fills its buffer first.
    void togglePlayback(int mode, bool returnToStart, bool buffered);

    // The pane's entry: shows or hides it, checked while it is shown; followTitle: the
    // label is the pane's title each time the menu opens.
    void addPaneItem(Window::MenuNode& node, Window::WindowClient* client, bool followTitle);

    // The preset zoom entries of PreviewZoom: label and percentage, in list order.
    static std::vector<std::pair<std::wstring, int>> zoomEntries(const std::wstring& list);
};

} // namespace Menu
