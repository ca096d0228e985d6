// One button of the scene list: the scene's film strip and name. A click makes the scene
// current, a drag moves it among the others (the root scene stays first), keys held on it
// run the scene commands and its menu holds the scene menu.
#pragma once

#include <memory>

#include "window/control/ButtonControl.h"
#include "window/control/ListItemBase.h"

namespace Edit {
class Scene;
}

namespace Component {

class SceneListComponent;

class SceneButtonControl : public Control::ButtonControl, public Control::ListItemBase {
public:
    // itemHeight: the style's "ListItemHeight"; the button is two pixels taller for its separator.
    SceneButtonControl(Control::ListItemControl& list, SceneListComponent& pane, int itemHeight,
        const std::shared_ptr<Edit::Scene>& scene);
    ~SceneButtonControl() override;

    // The place in the list is the scene's display order.
    int getSortKey() override;
    void setSortKey(int key) override;
    bool isMovable() override;

    void procLButtonDown(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procLButtonUp(int x, int y) override;
    void procCaptureLost() override;
    void procDragCancel() override;
    bool procDragKey(int key) override;
    void procContextMenu(int x, int y) override;
    void procHover() override;
    void procPaint() override;

    const std::shared_ptr<Edit::Scene>& scene() const { return scene_; }

private:
    void endPress();

    SceneListComponent& pane_;
    int itemHeight_;
    std::shared_ptr<Edit::Scene> scene_;
    int pressY_ = 0; // window coordinates of the press
    bool menuOpen_ = false;
    // Cleared when the button goes: a command run from its menu may rebuild the list.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Component
