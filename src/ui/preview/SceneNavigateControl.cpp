#include "ui/preview/SceneNavigateControl.h"

#include <algorithm>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "render/MoviePlayerService.h"
#include "ui/preview/PreviewEditComponent.h"

namespace Component {

SceneNavigateControl::SceneNavigateControl(
    PreviewEditComponent& pane, Event::EventService& events, Render::MoviePlayerService* player)
    : pane_(pane)
    , events_(events)
    , player_(player)
{
    enabled_.fill(true);
    events_.playbackChanged.add(eventOwner(), [this](int type, bool playing) {
        if (type != static_cast<int>(Render::RenderTaskType::scenePlay))
            return;
        showsPause_ = playing;
        if (repaint)
            repaint();
    });
}

SceneNavigateControl::~SceneNavigateControl() { events_.removeInstance(eventOwner()); }

bool SceneNavigateControl::currentScenePlaying() const { return player_ && player_->isPlaying(); }

void SceneNavigateControl::updateState()
{
    auto scene = pane_.scene();
    if (!scene)
        return;
    const int last = std::max(scene->lastFrame, 0);
    int position = scene->previewFrame;
    if (currentScenePlaying() && player_->playMode() == Render::RenderTaskType::scenePlay)
        position = player_->playFrame();
    SeekBarState next;
    next.maximum = last;
    next.position = std::clamp(position, 0, last);
    next.firstStart = next.firstEnd = 0;
    next.secondStart = next.secondEnd = -1; // no marked ranges
    std::array<bool, buttonCount> buttons;
    buttons.fill(true);
    buttons[previousFrame] = scene->previewFrame != 0;
    buttons[nextFrame] = scene->previewFrame != last;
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
        if (player_)
            player_->stop(true);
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
    const bool playing = currentScenePlaying();
    auto play = [this](bool wait) {
        if (player_)
            player_->play(Render::RenderTaskType::scenePlay, wait);
    };
    auto stop = [this](bool toStart) {
        if (player_)
            player_->stop(toStart);
    };
    return { PreviewMenuEntry::command(L"再生", playing, [play] { play(false); }),
        PreviewMenuEntry::command(L"一時停止", !playing, [stop] { stop(false); }),
        PreviewMenuEntry::command(L"停止", !playing, [stop] { stop(true); }), PreviewMenuEntry::separator(),
        PreviewMenuEntry::command(L"再生バッファの最大まで取得して再生", playing, [play] { play(true); }) };
}

double SceneNavigateControl::counterValue() const
{
    auto scene = pane_.scene();
    if (!scene || scene->videoRate <= 0)
        return 0;
    const int frame = currentScenePlaying() ? player_->playFrame() : scene->previewFrame;
    return static_cast<double>(scene->videoScale) * frame / scene->videoRate;
}

} // namespace Component
