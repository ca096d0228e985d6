/*
 * Gives the scene preview its transport controls: the seek bar, the frame buttons, the menu and
 * the time counter. Moves to a frame are handed to the pane's requestFrame, while playing goes
 * through the pane or the base class. updateState turns the scene's frames into the shown state
 * and repaints only on a change.
 */
#include "ui/preview/SceneNavigateControl.h"

#include <algorithm>

#include "edit/CommandDialogs.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "render/MoviePlayerService.h"
#include "ui/preview/PreviewEditComponent.h"

namespace Component {

SceneNavigateControl::SceneNavigateControl(PreviewEditComponent& pane, Event::EventService& events,
    Render::MoviePlayerService* player, Edit::CommandDialogs* dialogs)
    : NavigateControlBase(events, player, Render::RenderTaskType::scenePlay, dialogs)
    , pane_(pane)
{
    // All buttons count as enabled until the first updateState.
    enabled_.fill(true);
}

// Without a player nothing plays; a true answer therefore also proves that player_ is set.
bool SceneNavigateControl::currentScenePlaying() const { return player_ && player_->isPlaying(); }

void SceneNavigateControl::updateState()
{
    auto scene = pane_.scene();
    // With no scene the last shown state stays.
    if (!scene)
        return;
    const int last = std::max(scene->lastFrame, 0);
    SeekBarState next;
    next.maximum = last;
    // Kept on the bar even if the scene has become shorter: frame 120 of a scene ending at 100
    // shows at 100.
    next.position = std::clamp(shownFrame(scene->previewFrame), 0, last);
    next.firstStart = next.firstEnd = 0;
    next.secondStart = next.secondEnd = -1; // no marked ranges
    std::array<bool, buttonCount> buttons;
    buttons.fill(true);
    // Both step buttons follow the scene's own previewFrame; in a scene whose last frame is 0 both
    // are off at frame 0.
    buttons[previousFrame] = scene->previewFrame != 0;
    buttons[nextFrame] = scene->previewFrame != last;
    // An unchanged state returns before the repaint, so frequent calls cost little.
    if (next == seekBar_ && buttons == enabled_)
        return;
    seekBar_ = next;
    enabled_ = buttons;
    if (repaint)
        repaint();
}

void SceneNavigateControl::click(Button button)
{
    auto scene = pane_.scene();
    if (!scene)
        return;
    switch (button) {
    case playPause:
        pane_.togglePlay();
        return;
    case stopButton:
        stop(true);
        return;
    case previousFrame:
        pane_.requestFrame(scene->previewFrame - 1);
        return;
    case nextFrame:
        pane_.requestFrame(scene->previewFrame + 1);
        return;
    default:
        return;
    }
}

void SceneNavigateControl::seekTo(int frame) { pane_.requestFrame(frame); }

std::vector<PreviewMenuEntry> SceneNavigateControl::contextMenu()
{
    // The flag given to each command greys it: play while playing, pause and stop while not.
    const bool playing = currentScenePlaying();
    return { PreviewMenuEntry::command(L"再生", playing, [this] { play(false); }),
        PreviewMenuEntry::command(L"一時停止", !playing, [this] { stop(false); }),
        PreviewMenuEntry::command(L"停止", !playing, [this] { stop(true); }), PreviewMenuEntry::separator(),
        PreviewMenuEntry::command(L"再生バッファの最大まで取得して再生", playing, [this] { play(true); }),
        PreviewMenuEntry::separator(),
        // The shown scene's own position, not the edit cursor, in seconds or frames.
        PreviewMenuEntry::command(L"指定時間に移動", !pane_.scene() || !dialogs_, [this] {
            // The scene is fetched anew when the command runs. dialogs_ needs no test, as the
            // entry is greyed without it.
            auto scene = pane_.scene();
            if (!scene)
                return;
            if (const auto frame = dialogs_->askFrameLength(L"指定時間に移動", *scene, scene->previewFrame))
                pane_.requestFrame(*frame);
        }) };
}

double SceneNavigateControl::counterValue() const
{
    auto scene = pane_.scene();
    // While playing, the player's frame counts, otherwise the scene's; no scene gives 0.
    return scene ? secondsAt(*scene, currentScenePlaying() ? player_->playFrame() : scene->previewFrame) : 0;
}

} // namespace Component
