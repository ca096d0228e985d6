// Render::MoviePlayerService.
#include "render/MoviePlayerService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/SyncTimer.h"
#include "media/AudioBuffer.h"
#include "media/XAudio2Service.h"
#include "render/PlaybackVideo.h"
#include "render/RenderAudioWorker.h"

namespace Render {

namespace {

constexpr int requestsPerTick = 4;
constexpr int presentationsPerTick = 4;
constexpr double presentAhead = 0.016;
constexpr double preRollSeconds = 0.333;
constexpr double bufferingWaitSeconds = 1800;
constexpr double endGrace = 0.05;
// A frame should be in the queue this long before its time: the tick that presents it
// may come up to one period later.
constexpr double leadMargin = 0.02;
// A late frame moves the lead up by its whole lateness at once (the next request is then
// in time); frames that come early wear it down slowly, so one quick frame does not undo it.
constexpr double leadFall = 0.1;
constexpr double maxLead = 2.0;

int32_t roundHalfAway(double value) { return static_cast<int32_t>(std::lround(value)); }

int paneOf(RenderTaskType mode) { return mode == RenderTaskType::mainPlay ? 1 : 2; }

} // namespace

MoviePlayerService::MoviePlayerService(Edit::EditService& edit, PlaybackVideo& video, RenderAudioWorker& audio,
    Media::XAudio2Service& sound, Settings settings)
    : edit_(edit)
    , video_(video)
    , audio_(audio)
    , sound_(sound)
    , settings_(std::move(settings))
{
    if (settings_.store)
        config_.load(*settings_.store);
    if (!settings_.clock)
        settings_.clock = PlayerClock::steady();
    if (eventService_)
        eventService_->objectChanged.add(eventOwner(), [this](const std::shared_ptr<Edit::Object>&) { stop(false); });
    edit_.playbackStopper = [this] { stop(false); };
}

MoviePlayerService::~MoviePlayerService()
{
    edit_.playbackStopper = nullptr;
    try {
        stop(false);
    } catch (const std::exception&) {
        // shutting down: the failure was logged when it was built
    }
    // The frames still being drawn call back into this player.
    video_.flush();
    if (settings_.store)
        config_.save(*settings_.store);
}

double MoviePlayerService::position() { return settings_.clock->now() - clockStart_.load(); }

void MoviePlayerService::setPosition(double seconds) { clockStart_ = settings_.clock->now() - seconds; }

void MoviePlayerService::play(RenderTaskType mode, bool waitForBuffer)
{
    std::shared_ptr<Edit::Scene> current = edit_.currentScene();
    if (playing_ || (current && current->playing))
        return;
    std::shared_ptr<Edit::Scene> scene;
    int32_t start;
    if (mode == RenderTaskType::mainPlay) {
        scene = current;
        if (!scene)
            throw System::Exception("Edit::EditService::findSceneOrThrow", "invalid scene index");
        start = scene->cursorFrame;
    } else {
        // The scene the scene-preview pane shows.
        scene = edit_.findScene(edit_.project.previewScene);
        if (!scene)
            throw System::Exception("Edit::EditService::findSceneOrThrow", "invalid scene index");
        start = scene->previewFrame;
    }
    if (scene->videoRate <= 0 || scene->videoScale <= 0 || scene->audioRate <= 0)
        throw System::Exception("Render::MoviePlayerService::play", "invalid scene rate.");
    mode_ = mode;
    playScene_ = scene;
    sceneId_ = scene->id;
    rate_ = scene->videoRate;
    scale_ = scene->videoScale;
    {
        // Frames of an earlier playback still being drawn are not this one's.
        std::lock_guard lock(frameMutex_);
        ++playRound_;
        nextVideoFrame_ = start;
        latencyCount_ = 0;
        warmFrom_ = std::numeric_limits<int32_t>::max();
    }
    nextAudioFrame_ = startFrame_ = start;
    endFrame_ = scene->lastFrame;
    audioStartTime_ = frameTime(start);
    endTime_ = frameTime(endFrame_);
    const double b = std::max(static_cast<int>(bufferTime), 0) / 1000.0;
    videoDepth_ = std::max(2, roundHalfAway(rate_ * b / scale_));
    audioDepth_ = std::max(2, roundHalfAway(std::max(b, 1.0) * rate_ / scale_));
    waitForBuffer_ = waitForBuffer;
    meterVisible_ = (mode == RenderTaskType::mainPlay ? visibleLevelMeter : visibleLevelMeterScene) != 0;

    levels_.prepare(rate_, scale_);
    sound_.createPlayer(static_cast<uint32_t>(scene->audioRate));
    sound_.setVolume(volume);
    setPosition(audioStartTime_ - (waitForBuffer ? bufferingWaitSeconds : preRollSeconds));
    video_.setPlayFrame(0);
    lead_ = 0;
    leadRaisedFrom_ = start;
    leadBeforeRaise_ = 0;
    video_.setFramesPerDraw(0);
    playFrame_ = start;
    playing_ = true;
    scene->playing = 1;
    if (settings_.startTicks) {
        settings_.startTicks([this] { tick(); });
    } else {
        if (!timer_)
            timer_ = std::make_unique<Sync::Timer>([this] { tick(); });
        timer_->setInterval(static_cast<unsigned>(tickSeconds * 1000));
    }
    if (eventService_)
        eventService_->playbackChanged.notify(static_cast<int>(mode_), true);
}

void MoviePlayerService::stop(bool returnToStart)
{
    if (!playing_)
        return;
    playing_ = false;
    if (playScene_)
        playScene_->playing = 0;
    if (settings_.stopTicks)
        settings_.stopTicks();
    if (timer_)
        timer_->clear();
    sound_.stop();
    // The frames being drawn finish in the background (their callbacks see playing_
    // clear, or a later playback's round, and drop them): stop does not wait for them.
    // After the audio flushes no audio callback of this playback can come.
    video_.cancel(mode_);
    audio_.walkingThread().cancel(static_cast<int>(mode_));
    audio_.walkingThread().flush();
    audio_.objectWorker().flush();
    {
        std::lock_guard lock(frameMutex_);
        frames_.clear();
    }
    {
        std::lock_guard lock(audioMutex_);
        audioQueue_.clear();
    }
    levels_.reset();
    sound_.clearBuffer();
    if (eventService_)
        eventService_->playbackChanged.notify(static_cast<int>(mode_), false);
    const int32_t frame = returnToStart ? startFrame_ : playFrame_.load();
    if (mode_ == RenderTaskType::mainPlay) {
        if (edit_.currentScene() == playScene_)
            edit_.setCurrentFrame(frame);
    } else if (settings_.showScenePreviewFrame) {
        settings_.showScenePreviewFrame(frame);
    }
    if (settings_.status)
        settings_.status(L"", L"", 0);
}

void MoviePlayerService::tick()
{
    if (!playing_)
        return;
    videoStep();
    audioStep();
    if (playing_ && position() > endTime_ + endGrace) {
        playFrame_ = endFrame_;
        stop(true);
        return;
    }
    if (waitForBuffer_ && playing_) {
        if (sound_.isPlaying()) {
            waitForBuffer_ = false;
            if (settings_.status)
                settings_.status(L"", L"", 0);
        } else {
            double r;
            {
                std::lock_guard lock(frameMutex_);
                r = static_cast<double>(frames_.size()) / videoDepth_;
            }
            wchar_t detail[32];
            std::swprintf(detail, 32, L"(%3.1f%%)", r * 100);
            if (settings_.status)
                settings_.status(L"バッファリング中", detail, r);
        }
    }
}

void MoviePlayerService::preRollCheck()
{
    // Only the wait before the first frame ends early. Once the picture has started, the
    // clock is the picture's: audio restarted a second ahead after an underrun (or a first
    // block that was late) is met by the clock in its time. Moved up to the audio, the
    // clock would skip the frames waiting in the queue, and a short scene would end at once.
    const double startTime = frameTime(startFrame_);
    if (position() >= startTime)
        return;
    const bool allIn = video_.queuedTasks() == 0 && audio_.walkingThread().queueLength() == 0
        && (nextVideoFrame_ > endFrame_ || frames_.size() >= static_cast<size_t>(videoDepth_));
    // The frames after the first come at the workers' pace whether the clock waits for them
    // or not: a wait for more would only hold the first picture and the sound back. So the
    // start shows once its frame and its first sound are in; a buffering start waits for
    // the whole look-ahead, as it says.
    bool firstIn = !waitForBuffer_ && !frames_.empty() && sound_.queuedBlocks() > 0;
    if (!waitForBuffer_ && !frames_.empty() && !firstIn) {
        std::lock_guard lock(audioMutex_);
        firstIn = !audioQueue_.empty();
    }
    if (allIn || firstIn)
        setPosition(startTime);
}

int32_t MoviePlayerService::firstFrameInTime() { return roundHalfAway(rate_ * (position() + lead_.load()) / scale_); }

void MoviePlayerService::learnLead(int32_t frame)
{
    // The first frame of a play comes late by the workers' start (files read, drawing
    // resources made), and so do those asked for with it: learnt from, that lateness would
    // send the requests seconds ahead, and the picture would stand still after its first
    // frame until the clock caught up with them while the sound ran on.
    if (warmFrom_ == std::numeric_limits<int32_t>::max())
        warmFrom_ = nextVideoFrame_;
    if (frame < warmFrom_)
        return;
    // How early the frame came: a frame asked for at the lead arrives after the render
    // time, so the lead settles a margin above what a frame takes to come back.
    const double early = frameTime(frame) - position();
    double lead = lead_.load();
    // A worker takes its next frame before the one it drew is copied and handed over
    // here, and several workers draw at once: frames taken before the last raise came
    // with the lead it replaced. Their lateness was learnt once already; counted again it
    // would send the lead (and the next picture) far ahead of what a frame takes.
    const double taken = frame < leadRaisedFrom_ ? leadBeforeRaise_ : lead;
    // The frame was begun about when the clock stood the lead it was taken with before it.
    const double slowDraw = learnDraw(taken - early);
    bool raised = false;
    if (early < leadMargin) {
        // A frame slower than all but one of the last few came in a passing stall of the
        // machine: it is shown late, and the lead rises only to what those took. Raised by
        // the stall, the lead would send the next requests that far ahead, and the picture
        // would stand still for as long again once the draws are quick again.
        const double needed = std::min(taken + leadMargin - early, slowDraw + leadMargin);
        if (needed > lead) {
            leadBeforeRaise_ = lead;
            lead = needed;
            raised = true;
        }
    } else if (early > leadMargin + frameTime(1)) {
        lead -= leadFall * (early - leadMargin - frameTime(1));
    }
    // Bounded, so that one long stall (a first frame reading its files) cannot send the
    // requests far ahead, leaving the picture still until the clock catches up with them.
    lead_ = std::clamp(lead, 0.0, std::max(frameTime(videoDepth_), maxLead));
    if (raised)
        leadRaisedFrom_ = firstFrameInTime();
}

double MoviePlayerService::learnDraw(double latency)
{
    latencies_[latencyCount_++ % latencies_.size()] = std::max(latency, 0.0);
    if (latencyCount_ < 3)
        return HUGE_VAL;
    auto sorted = latencies_;
    const size_t count = std::min(latencyCount_, latencies_.size());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count));
    // The first frames read their files, and a busy moment makes one slow now and then:
    // the median of a few is the draw the next frames will take.
    video_.setFramesPerDraw(sorted[count / 2] * rate_ / scale_);
    return sorted[count - 2];
}

void MoviePlayerService::videoStep()
{
    {
        std::lock_guard lock(frameMutex_);
        // The workers follow the clock between frames too: a request they take after the
        // clock (and the lead) has passed its frame would only come too late.
        const int32_t inTime = firstFrameInTime();
        video_.setPlayFrame(inTime);
        nextVideoFrame_ = std::max(nextVideoFrame_, inTime);
        preRollCheck();
        if (nextVideoFrame_ <= endFrame_) {
            const int64_t n = static_cast<int64_t>(videoDepth_) - static_cast<int64_t>(frames_.size())
                - static_cast<int64_t>(video_.queuedTasks());
            for (int64_t i = 0; i < std::min<int64_t>(n, requestsPerTick) && nextVideoFrame_ <= endFrame_; ++i) {
                video_.requestFrame(mode_, sceneId_, nextVideoFrame_++,
                    [this, round = playRound_](int32_t frame, std::shared_ptr<Media::LockedImage> picture) {
                        onFrame(frame, round, std::move(picture));
                    });
            }
        }
    }
    for (int round = 0; round < presentationsPerTick; ++round) {
        std::lock_guard lock(frameMutex_);
        if (frames_.empty())
            break;
        const Frame& oldest = frames_.front();
        const double t = frameTime(oldest.frame);
        double p = position();
        if (t > p + presentAhead)
            break;
        if (t > p) {
            // Due within one tick: waiting here is closer to the frame's time than the next tick.
            while (position() < t)
                std::this_thread::yield();
        } else if (p > frameTime(oldest.frame + 1) && frames_.size() > 1) {
            playFrame_ = oldest.frame; // its own time span is over and a later one waits
            frames_.pop_front();
            continue;
        }
        present(oldest);
        frames_.pop_front();
    }
}

void MoviePlayerService::present(const Frame& frame)
{
    playFrame_ = frame.frame;
    presented_ = &frame;
    if (eventService_)
        eventService_->frameReady.notify(paneOf(mode_), frame.frame);
    presented_ = nullptr;
}

void MoviePlayerService::onFrame(int32_t frame, uint64_t round, std::shared_ptr<Media::LockedImage> picture)
{
    if (!playing_)
        return;
    std::lock_guard lock(frameMutex_);
    if (round != playRound_)
        return;
    learnLead(frame);
    const int32_t current = roundHalfAway(rate_ * position() / scale_);
    video_.setPlayFrame(std::max(current, firstFrameInTime()));
    if (frame + 1 >= current || frames_.empty())
        frames_.push_back({ frame, std::move(picture) });
}

void MoviePlayerService::recoverUnderrun()
{
    sound_.stop();
    sound_.clearBuffer();
    audio_.walkingThread().cancel(static_cast<int>(mode_));
    audio_.walkingThread().flush();
    audio_.objectWorker().flush();
    {
        std::lock_guard lock(audioMutex_);
        audioQueue_.clear();
        audioStartTime_ = position() + 1;
        nextAudioFrame_ = roundHalfAway(audioStartTime_ * rate_ / scale_);
    }
    levels_.reset();
}

void MoviePlayerService::audioStep()
{
    if (sound_.isPlaying()) {
        sound_.releasePlayedBuffers();
        if (!sound_.hasPlayer() || sound_.queuedBlocks() == 0)
            recoverUnderrun();
    }
    double startTime;
    {
        std::lock_guard lock(audioMutex_);
        startTime = audioStartTime_;
        if (nextAudioFrame_ <= endFrame_) {
            const int64_t n = static_cast<int64_t>(audioDepth_) - static_cast<int64_t>(audioQueue_.size())
                - static_cast<int64_t>(audio_.walkingThread().queueLength());
            for (int64_t i = 0; i < std::min<int64_t>(n, requestsPerTick) && nextAudioFrame_ <= endFrame_; ++i) {
                audio_.requestRenderingAudio(mode_, sceneId_, nextAudioFrame_++,
                    [this](int frame, Media::AudioBuffer& samples) { onAudio(frame, samples); });
            }
        }
    }
    if (!sound_.isPlaying() && position() >= startTime)
        sound_.play();
    std::lock_guard lock(audioMutex_);
    while (!audioQueue_.empty() && sound_.hasPlayer()) {
        sound_.releasePlayedBuffers();
        if (sound_.queuedBlocks() >= maxQueuedBlocks || sound_.queuedBytes() >= maxQueuedBytes)
            break;
        sound_.submitBuffer(std::move(audioQueue_.front().samples));
        audioQueue_.pop_front();
    }
}

void MoviePlayerService::onAudio(int32_t frame, Media::AudioBuffer& samples)
{
    if (!playing_)
        return;
    if (meterVisible_)
        levels_.addBlock(frame, samples);
    const int n = std::max(samples.samples(), 0);
    auto block = std::make_unique<System::AlignedBuffer>();
    block->allocMemory(static_cast<uint32_t>(n) * 8);
    float* out = block->dataAs<float>();
    const float* l = samples.left();
    const float* r = samples.right();
    for (int i = 0; i < n; ++i) {
        out[2 * i] = l[i];
        out[2 * i + 1] = r[i];
    }
    std::lock_guard lock(audioMutex_);
    audioQueue_.push_back({ frame, std::move(block) });
}

LevelRecord MoviePlayerService::getLevelMeter() { return levels_.take(playFrame_.load()); }

} // namespace Render
