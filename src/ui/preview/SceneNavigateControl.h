// Component::SceneNavigateControl: the scene preview's navigation bar: the counter, the
// seek bar over the shown scene and four buttons (play/pause, stop, previous and next
// frame); it follows the scene preview's own frame, not the edit cursor.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "foundation/EventInstance.h"
#include "ui/preview/PreviewMenuEntry.h"
#include "ui/preview/SeekBarState.h"

namespace Event {
class EventService;
}
namespace Render {
class MoviePlayerService;
}

namespace Component {

class PreviewEditComponent;

class SceneNavigateControl : public Event::EventInstance {
public:
    enum Button { playPause, stopButton, previousFrame, nextFrame, buttonCount };

    SceneNavigateControl(PreviewEditComponent& pane, Event::EventService& events, Render::MoviePlayerService* player);
    ~SceneNavigateControl() override;
    SceneNavigateControl(const SceneNavigateControl&) = delete;
    SceneNavigateControl& operator=(const SceneNavigateControl&) = delete;

    void updateState();
    void click(Button button);
    void seekTo(int frame);
    std::vector<PreviewMenuEntry> contextMenu();
    double counterValue() const;

    const SeekBarState& seekBar() const { return seekBar_; }
    bool enabled(Button button) const { return enabled_[button]; }
    bool showsPause() const { return showsPause_; }

    std::function<void()> repaint;

private:
    bool currentScenePlaying() const;

    PreviewEditComponent& pane_;
    Event::EventService& events_;
    Render::MoviePlayerService* player_;
    SeekBarState seekBar_;
    std::array<bool, buttonCount> enabled_ {};
    bool showsPause_ = false;
};

} // namespace Component
