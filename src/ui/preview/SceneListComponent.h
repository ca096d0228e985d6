// Component::SceneListComponent: the scene list pane: one button per scene in display
// order, in a list that scrolls when they do not fit. A click makes the scene the one being
// edited, a drag reorders the scenes (the root scene keeps its place), keys held on a button
// run the scene commands, and files dropped on the list become new scenes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Control {
class ListItemControl;
class TitleHeaderControl;
} // namespace Control
namespace Edit {
class EditService;
} // namespace Edit
namespace Event {
class EventService;
}
namespace System {
class IniFile;
}

namespace Component {

class SceneListComponent : public Window::WindowClient {
public:
    static constexpr const wchar_t* paneTitle = L"シーンリスト";
    // Key codes held on a button and what they run (the shortcut table's default codes).
    static constexpr int keyDelete = 46;
    static constexpr int keyRename = 113;
    static constexpr int keyCopy = 16451;
    static constexpr int keyDuplicate = 16452;
    static constexpr int keyPaste = 16470;

    SceneListComponent(Window::WindowService& service, Edit::EditService& edit, Event::EventService& events,
        const System::IniFile& style);
    ~SceneListComponent() override;

    // The buttons anew from the project's scenes, in display order.
    void rebuild();
    Edit::EditService& editService() const { return edit_; }

    // A key held on the button of the scene, by its default shortcut code; false when not handled.
    bool runKey(int sceneId, int defaultCode);
    // The header's minus button: false ("no" cursor) while the root scene is current.
    bool deleteCurrentScene();
    // Files dragged over the list: whether they are taken.
    bool dropOver(const std::vector<std::wstring>& paths) const;
    // The scene a drop at y (window coordinates) lands on, -1 below the last button.
    int dropTarget(int y) const;
    bool drop(const std::vector<std::wstring>& paths, int y);

    void procPaint() override;
    void procMove() override;
    void setVisible(bool visible) override;
    void procContextMenu(int x, int y) override;
    bool procDropOver(int x, int y, Window::DropRecord& drop) override;
    bool procDrop(int x, int y, Window::DropRecord& drop) override;
    void procDropLeave() override;

    // Whether a file can become an object (the effect catalogue's answer); may be empty.
    std::function<bool(const std::wstring& path)> isObjectFile;
    // The default code of the shortcut a key (with the held modifiers) is bound to; empty,
    // the key itself with the modifiers counts.
    std::function<int(int key)> findKeyCommand;

private:
    Edit::EditService& edit_;
    Event::EventService& events_;
    int itemHeight_;
    Window::LayoutVector root_;
    std::unique_ptr<Control::TitleHeaderControl> header_;
    std::unique_ptr<Control::ListItemControl> list_;
};

} // namespace Component
