// Component::ScenePreviewTitle: the scene preview's title bar: the shown scene's name (the
// pane's own title while it shows none); a click on it opens the scene choice, and its
// close button hides the pane. On a floating pane the window's caption shows the name.
#pragma once

#include "window/control/WindowTitleControl.h"

namespace Component {

class PreviewEditComponent;

class ScenePreviewTitle : public WindowTitleControl {
public:
    // At the top of the pane's area, height pixels high; the preview must outlive it.
    ScenePreviewTitle(Window::LayoutVector& area, int height, PreviewEditComponent& preview);
    ~ScenePreviewTitle() override;

private:
    void showScene();

    PreviewEditComponent& preview_;
};

} // namespace Component
