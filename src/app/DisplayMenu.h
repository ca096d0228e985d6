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

    // The panes' titles, by which the window service finds them.
    static constexpr const wchar_t* previewTitle = L"プレビュー編集";
    static constexpr const wchar_t* scenePreviewTitle = L"シーンプレビュー";

    // Stops a running playback (returning to its start frame when asked), else starts it
    // in the scene preview (scene) or the preview pane; a target pane that is hidden
    // plays nothing; buffered: the player fills its buffer first.
    void togglePlayback(bool scene, bool returnToStart, bool buffered);
    bool paneShown(const wchar_t* title) const;

    // The pane's entry: shows or hides it, checked while it is shown; followTitle: the
    // label is the pane's title each time the menu opens.
    void addPaneItem(Window::MenuNode& node, Window::WindowClient* client, bool followTitle);

    // The preset zoom entries of PreviewZoom: label and percentage, in list order.
    static std::vector<std::pair<std::wstring, int>> zoomEntries(const std::wstring& list);
};

} // namespace Menu
