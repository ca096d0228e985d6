// Component::SceneListComponent: the scene list: one button per scene in display order.
// A click makes the scene the one being edited, a drag reorders the scenes (the root scene
// keeps its place), keys held on a button run the scene commands, and files dropped on
// the list become new scenes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventInstance.h"

namespace Edit {
class EditService;
class Scene;
} // namespace Edit
namespace Event {
class EventService;
}

namespace Component {

class SceneListComponent : public Event::EventInstance {
public:
    // One button: its scene (kept alive until the next rebuild) and its place in the list.
    struct SceneButton {
        std::shared_ptr<Edit::Scene> scene;
        int top = 0; // pixels from the list's top, without scrolling
    };
    // Key codes held on a button and what they run (the shortcut table's default codes).
    static constexpr int keyDelete = 46;
    static constexpr int keyRename = 113;
    static constexpr int keyCopy = 16451;
    static constexpr int keyDuplicate = 16452;
    static constexpr int keyPaste = 16470;

    SceneListComponent(Edit::EditService& edit, Event::EventService& events, int listItemHeight);
    ~SceneListComponent() override;
    SceneListComponent(const SceneListComponent&) = delete;
    SceneListComponent& operator=(const SceneListComponent&) = delete;

    void rebuild();
    Edit::EditService& editService() const { return edit_; }
    const std::vector<SceneButton>& buttons() const { return buttons_; }
    int buttonHeight() const { return itemHeight_ + 2; }

    // A press on button i: false when the button's scene may not move (the root scene).
    bool press(size_t i);
    // The pointer moved by dy from the press: the button passes half of a neighbour and
    // they exchange their display orders.
    void drag(int dy);
    // The release: a press that did not move beyond the drag threshold makes the scene current.
    void release(bool moved);
    // A key while the button is held, by its default shortcut code; false when not handled.
    bool dragKey(int defaultCode);
    // The header's minus button: false ("no" cursor) while the root scene is current.
    bool deleteCurrentScene();

    // Files dragged over the list: whether they are taken.
    bool dropOver(const std::vector<std::wstring>& paths) const;
    // The scene index a drop at y (pixels in the list, scroll included) lands on, -1 below
    // the last button.
    int dropTarget(int y) const;
    bool drop(const std::vector<std::wstring>& paths, int y);

    // Whether a file can become an object (the effect catalogue's answer); may be empty.
    std::function<bool(const std::wstring& path)> isObjectFile;
    std::function<void()> repaint;

private:
    Edit::EditService& edit_;
    Event::EventService& events_;
    int itemHeight_;
    std::vector<SceneButton> buttons_;
    int pressed_ = -1;
    int dragOrigin_ = 0;
};

} // namespace Component
