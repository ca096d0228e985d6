// Component::NavigateControlBase: what the preview's and the scene preview's navigation
// bars share: the player they start and stop for their own kind of playback, the play
// button's face that follows it, the seek bar's state and the counter's seconds.
#pragma once

#include <functional>

#include "foundation/EventInstance.h"
#include "render/RenderTaskType.h"
#include "ui/preview/SeekBarState.h"

namespace Edit {
class CommandDialogs;
class Scene;
} // namespace Edit
namespace Event {
class EventService;
}
namespace Render {
class MoviePlayerService;
}

namespace Component {

class NavigateControlBase : public Event::EventInstance {
public:
    NavigateControlBase(const NavigateControlBase&) = delete;
    NavigateControlBase& operator=(const NavigateControlBase&) = delete;

    const SeekBarState& seekBar() const { return seekBar_; }
    bool showsPause() const { return showsPause_; }

    // The buttons by number (the derived bar's Button), as the drawn bar works them.
    virtual int buttons() const = 0;
    virtual bool buttonEnabled(int button) const = 0;
    virtual void pressButton(int button) = 0;
    // A position asked for on the seek bar.
    virtual void seekTo(int frame) = 0;
    // The counter's seconds.
    virtual double counterValue() const = 0;

    // Called when the bar's look changed.
    std::function<void()> repaint;

protected:
    // player may be null: the play buttons then do nothing. kind: the playback the bar
    // starts and whose state its play button shows. dialogs asks the menu's time; may be
    // null: the menu then greys its time entry.
    NavigateControlBase(Event::EventService& events, Render::MoviePlayerService* player, Render::RenderTaskType kind,
        Edit::CommandDialogs* dialogs);
    ~NavigateControlBase() override;

    void play(bool waitForBuffer) const;
    void stop(bool toStart) const;
    // The play frame while the bar's kind of playback runs, otherwise frame.
    int shownFrame(int frame) const;
    // Seconds from the scene's start at frame; 0 for a scene without a frame rate.
    static double secondsAt(const Edit::Scene& scene, int frame);

    Event::EventService& events_;
    Render::MoviePlayerService* player_;
    Edit::CommandDialogs* dialogs_;
    const Render::RenderTaskType kind_;
    SeekBarState seekBar_;
    bool showsPause_ = false;
};

} // namespace Component
