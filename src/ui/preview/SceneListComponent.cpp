#include "ui/preview/SceneListComponent.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"

namespace Component {

SceneListComponent::SceneListComponent(Edit::EditService& edit, Event::EventService& events, int listItemHeight)
    : edit_(edit)
    , events_(events)
    , itemHeight_(listItemHeight)
{
    events_.sceneSettings.add(eventOwner(), [this](int) { rebuild(); });
    rebuild();
}

SceneListComponent::~SceneListComponent() { events_.removeInstance(eventOwner()); }

void SceneListComponent::rebuild()
{
    buttons_.clear();
    auto scenes = edit_.project.getSceneList();
    std::stable_sort(
        scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a->displayOrder < b->displayOrder; });
    int top = 0;
    for (auto& scene : scenes) {
        buttons_.push_back({ scene, top });
        top += buttonHeight();
    }
    if (repaint)
        repaint();
}

bool SceneListComponent::press(size_t i)
{
    if (i >= buttons_.size())
        return false;
    pressed_ = static_cast<int>(i);
    dragOrigin_ = buttons_[i].top;
    return buttons_[i].scene->id != 0;
}

void SceneListComponent::drag(int dy)
{
    if (pressed_ < 0 || buttons_[static_cast<size_t>(pressed_)].scene->id == 0)
        return;
    const int h = buttonHeight();
    const int y = dragOrigin_ + dy;
    // Swap with the neighbour once the button passes half of it; the root scene stays first.
    while (true) {
        const auto i = static_cast<size_t>(pressed_);
        if (i > 0 && y < buttons_[i - 1].top + h / 2 && buttons_[i - 1].scene->id != 0) {
            std::swap(buttons_[i].scene->displayOrder, buttons_[i - 1].scene->displayOrder);
            std::swap(buttons_[i].scene, buttons_[i - 1].scene);
            --pressed_;
        } else if (i + 1 < buttons_.size() && y > buttons_[i + 1].top - h / 2) {
            std::swap(buttons_[i].scene->displayOrder, buttons_[i + 1].scene->displayOrder);
            std::swap(buttons_[i].scene, buttons_[i + 1].scene);
            ++pressed_;
        } else {
            break;
        }
    }
    if (repaint)
        repaint();
}

void SceneListComponent::release(bool moved)
{
    if (pressed_ < 0)
        return;
    auto scene = buttons_[static_cast<size_t>(pressed_)].scene;
    pressed_ = -1;
    if (!moved)
        edit_.updateScene(scene->id);
}

bool SceneListComponent::dragKey(int defaultCode)
{
    if (pressed_ < 0)
        return false;
    const int32_t id = buttons_[static_cast<size_t>(pressed_)].scene->id;
    pressed_ = -1; // the press ends before the command runs
    switch (defaultCode) {
    case keyDelete:
        edit_.deleteScene(id);
        return true;
    case keyRename:
        edit_.renameScene(id);
        return true;
    case keyCopy:
        edit_.copyScene(id);
        return true;
    case keyDuplicate:
        edit_.duplicateScene(id);
        return true;
    case keyPaste:
        edit_.pasteScene(id);
        return true;
    default:
        return false;
    }
}

bool SceneListComponent::deleteCurrentScene()
{
    auto current = edit_.currentScene();
    if (!current || current->id == 0)
        return false;
    edit_.deleteScene(current->id);
    return true;
}

bool SceneListComponent::dropOver(const std::vector<std::wstring>& paths) const
{
    if (paths.empty())
        return false;
    const std::wstring extension = System::FileName::getExtension(paths.front());
    if (extension == L"scene" || extension == L"lmo")
        return true;
    if (extension == L"txt")
        return false;
    return isObjectFile && isObjectFile(paths.front());
}

int SceneListComponent::dropTarget(int y) const
{
    int rest = y;
    for (const SceneButton& button : buttons_) {
        rest -= buttonHeight();
        if (rest < 0)
            return button.scene->id;
    }
    return -1;
}

bool SceneListComponent::drop(const std::vector<std::wstring>& paths, int y)
{
    if (paths.empty())
        return false;
    const int target = dropTarget(y);
    const std::wstring& path = paths.front();
    const std::wstring extension = System::FileName::getExtension(path);
    if (extension == L"scene")
        return edit_.loadScene(path, target);
    if (extension == L"lmo")
        return edit_.importLmoScene(path);
    return Edit::EditCommand(edit_).createSceneFromMediaFile(path, target);
}

} // namespace Component
