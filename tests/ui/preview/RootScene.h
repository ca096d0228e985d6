// Scene 0 of an edit service's project, sized and made the current one, as the preview
// fixtures start from. Called inside the fixture's update section.
#pragma once

#include <memory>

#include "edit/EditService.h"
#include "edit/Scene.h"

namespace PreviewTest {

inline std::shared_ptr<Edit::Scene> currentRootScene(Edit::EditService& edit, int width, int height)
{
    auto root = edit.project.getOrCreateScene(0);
    root->width = width;
    root->height = height;
    edit.setCurrentScene(0);
    return root;
}

} // namespace PreviewTest
