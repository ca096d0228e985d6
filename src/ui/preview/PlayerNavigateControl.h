// Component::PlayerNavigateControl: what the navigation bar under the preview does: the
// time counter's value, the seek bar over the scene, the eight buttons (play/pause, stop,
// previous and next frame, previous and next section, selection start and end) and the
// playback menu. It mirrors the current scene through the event service's listeners; the
// bar's drawn controls (NavigateBarControl) show it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/preview/NavigateControlBase.h"
#include "ui/preview/PreviewMenuEntry.h"

namespace Edit {
class EditService;
}

namespace Component {

class PlayerNavigateControl : public NavigateControlBase {
public:
    enum Button {
        playPause,
        stopButton,
        previousFrame,
        nextFrame,
        previousSection,
        nextSection,
        selectionStart,
        selectionEnd,
        buttonCount
    };

    // player may be null: the play buttons then do nothing. paneHidden tells whether the
    // preview pane is hidden (play does nothing then). dialogs asks the time the menu
    // moves the cursor to.
    PlayerNavigateControl(Edit::EditService& edit, Event::EventService& events, Render::MoviePlayerService* player,
        std::function<bool()> paneHidden = {}, Edit::CommandDialogs* dialogs = nullptr);

    void updateState();
    void updateButtons();
    void click(Button button);
    void seekTo(int frame) override;
    // The playback menu a right click on the bar opens.
    std::vector<PreviewMenuEntry> contextMenu();
    // The counter's seconds: the play frame while the scene plays, else the cursor frame.
    double counterValue() const override;

    bool enabled(Button button) const { return enabled_[button]; }
    int buttons() const override { return buttonCount; }
    bool buttonEnabled(int button) const override { return enabled(static_cast<Button>(button)); }
    void pressButton(int button) override { click(static_cast<Button>(button)); }
    std::wstring tooltip(Button button) const;
    // The tooltip of a button of either bar (the scene preview's four are the first four).
    static std::wstring buttonTip(int button, bool pause);

private:
    bool scenePlaying() const;
    void setSelection(int start, int end);

    Edit::EditService& edit_;
    std::function<bool()> paneHidden_;
    int visibleFirst_ = 0;
    int visibleCount_ = 0;
    std::array<bool, buttonCount> enabled_ {};
};

} // namespace Component
