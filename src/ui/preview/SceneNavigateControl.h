// Component::SceneNavigateControl: what the scene preview's navigation bar does: the
// counter, the seek bar over the shown scene and four buttons (play/pause, stop, previous
// and next frame); it follows the scene preview's own frame, not the edit cursor. The bar's
// drawn controls (NavigateBarControl) show it.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "ui/preview/NavigateControlBase.h"
#include "ui/preview/PreviewMenuEntry.h"

namespace Component {

class PreviewEditComponent;

class SceneNavigateControl : public NavigateControlBase {
public:
    enum Button { playPause, stopButton, previousFrame, nextFrame, buttonCount };

    // dialogs asks the frame the menu moves to; may be null.
    SceneNavigateControl(PreviewEditComponent& pane, Event::EventService& events, Render::MoviePlayerService* player,
        Edit::CommandDialogs* dialogs = nullptr);

    void updateState();
    void click(Button button);
    void seekTo(int frame) override;
    // The playback menu a right click on the bar opens.
    std::vector<PreviewMenuEntry> contextMenu();
    double counterValue() const override;

    bool enabled(Button button) const { return enabled_[button]; }
    int buttons() const override { return buttonCount; }
    bool buttonEnabled(int button) const override { return enabled(static_cast<Button>(button)); }
    void pressButton(int button) override { click(static_cast<Button>(button)); }

private:
    bool currentScenePlaying() const;

    PreviewEditComponent& pane_;
    std::array<bool, buttonCount> enabled_ {};
};

} // namespace Component
