// Component::SceneListWidget: the window the scene list shows itself in: a title header
// with the new-scene and delete-scene buttons over one button per scene.
#pragma once

class QWidget;

namespace System {
class IniFile;
}

namespace Component {

class SceneListComponent;

class SceneListWidget {
public:
    SceneListWidget(SceneListComponent& list, const System::IniFile* style);
    ~SceneListWidget();
    SceneListWidget(const SceneListWidget&) = delete;
    SceneListWidget& operator=(const SceneListWidget&) = delete;

    QWidget* widget() const;

private:
    class View;
    View* view_;
};

} // namespace Component
