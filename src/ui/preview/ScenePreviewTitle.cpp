#include "ui/preview/ScenePreviewTitle.h"

#include "edit/Scene.h"
#include "ui/preview/PreviewEditComponent.h"

namespace Component {

ScenePreviewTitle::ScenePreviewTitle(Window::LayoutVector& area, int height, PreviewEditComponent& preview)
    : WindowTitleControl(area, *area.pane, height, L"シーン再生", nullptr, true)
    , preview_(preview)
{
    // No picture of its own: the name starts where the bar's icon would be.
    iconButton->visible = false;
    titleText->layoutX = 4;
    onClick = [this](WindowTitleControl&) { preview_.showSceneMenu(); };
    addMenuButton();
    preview_.shownSceneChanged = [this] { showScene(); };
    showScene();
}

ScenePreviewTitle::~ScenePreviewTitle() { preview_.shownSceneChanged = nullptr; }

void ScenePreviewTitle::showScene()
{
    if (auto shown = preview_.scene())
        setTitle(shown->name);
    else
        updateTitle();
}

} // namespace Component
