// What update and read sections need of the service that owns the project: its edit lock,
// its current scene, its undo service, and the panes and player it tells about edits.
// The edit service implements it; the panes and the movie player plug in through it.
#pragma once

#include <memory>

namespace Undo {
class UndoService;
}

namespace Edit {

class EditLock;
class Scene;
class SettingPaneRefresh;

class SectionHost {
public:
    virtual ~SectionHost() = default;
    virtual EditLock& editLock() = 0;
    // The scene shown in the timeline. Changed only under the exclusive lock, so a
    // reader holding the lock shared reads it safely.
    virtual std::shared_ptr<Scene> currentScene() = 0;
    // Null while no undo service runs; sections then record nothing.
    virtual Undo::UndoService* undoService() = 0;
    // Stops preview playback before an edit (no-op while no player runs).
    virtual void stopPlayback() = 0;
    // The setting panes refreshed when a section closes; null while there are none.
    virtual SettingPaneRefresh* settingPanes() = 0;
    // The text pane, told when a section's text flag is set; null while there is none.
    virtual SettingPaneRefresh* textPane() { return nullptr; }
    // The colour pane, told when a section's colour flag is set; null while there is none.
    virtual SettingPaneRefresh* colorPane() { return nullptr; }
    // The time-control pane, told when a section's time flag is set; null while there is none.
    virtual SettingPaneRefresh* timePane() { return nullptr; }
};

} // namespace Edit
