/*
 * Ties a navigation bar to one kind of playback: playback events of that kind switch the play
 * button's face and call repaint, while play() and stop() are passed to the player if there is
 * one.
 */
#include "ui/preview/NavigateControlBase.h"

#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "render/MoviePlayerService.h"

namespace Component {

NavigateControlBase::NavigateControlBase(Event::EventService& events, Render::MoviePlayerService* player,
    Render::RenderTaskType kind, Edit::CommandDialogs* dialogs)
    : events_(events)
    , player_(player)
    , dialogs_(dialogs)
    , kind_(kind)
{
    events_.playbackChanged.add(eventOwner(), [this](int type, bool playing) {
        if (type != static_cast<int>(kind_))
            return;
        showsPause_ = playing;
        if (repaint)
            repaint();
    });
}

NavigateControlBase::~NavigateControlBase() { events_.removeInstance(eventOwner()); }

void NavigateControlBase::play(bool waitForBuffer) const
{
    if (player_)
        player_->play(kind_, waitForBuffer);
}

void NavigateControlBase::stop(bool toStart) const
{
    if (player_)
        player_->stop(toStart);
}

int NavigateControlBase::shownFrame(int frame) const
{
    return player_ && player_->isPlaying() && player_->playMode() == kind_ ? player_->playFrame() : frame;
}

double NavigateControlBase::secondsAt(const Edit::Scene& scene, int frame)
{
    if (scene.videoRate <= 0)
        return 0;
    // A rate of 30000 with a scale of 1001 puts frame 300 at 1001 · 300 / 30000 = 10.01 seconds;
    // the cast keeps the calculation out of integer arithmetic.
    return static_cast<double>(scene.videoScale) * frame / scene.videoRate;
}

} // namespace Component
