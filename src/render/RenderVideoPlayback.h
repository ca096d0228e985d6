// Render::RenderVideoPlayback: the movie player's view of the video render workers.
#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "render/PlaybackPictures.h"
#include "render/PlaybackVideo.h"

namespace Worker {
class WorkerThread;
}

namespace Render {

class RenderVideoWorker;
class RenderWorkerPool;

class RenderVideoPlayback : public PlaybackVideo {
public:
    // The look-ahead on the workers of the pool, frames handed over in order.
    explicit RenderVideoPlayback(RenderWorkerPool& pool);
    // The look-ahead on one worker.
    explicit RenderVideoPlayback(RenderVideoWorker& worker);
    ~RenderVideoPlayback() override;
    void requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback) override;
    // The requests no worker has begun, and the frames drawn but not yet copied.
    size_t queuedTasks() override;
    void setPlayFrame(int32_t frame) override;
    // Drops the mode's requests no worker has begun; the frames being drawn finish in the
    // background and are neither copied nor delivered.
    void cancel(RenderTaskType mode) override;
    // Waits until every frame asked for so far has been delivered or dropped.
    void flush() override;
    // A playback frame a worker begins within minPlaySpacing() frames after the last one
    // begun is skipped while a later one waits: frames begun at once are spread over a draw.
    void setFramesPerDraw(double frames) override;
    // The least distance, in frames, between the playback frames the workers begin: three
    // quarters of a draw's share per worker, so that the spread never leaves a worker
    // idle; 0 on one worker, whose frames follow one another anyway.
    int minPlaySpacing() const;

private:
    struct Request {
        RenderTaskType mode = RenderTaskType::other;
        int32_t sceneId = 0;
        int32_t frame = 0;
        uint64_t round = 0; // the mode's cancellations when it was asked for
        FrameCallback callback;
    };
    // Hands the waiting requests to the workers that are free, skipping the playback
    // frames before the play frame. Callable from any thread.
    void dispatch();
    void begin(Request request);
    bool cancelled(RenderTaskType mode, uint64_t round) const;
    // The playback frame is nearer than the least spacing to the one last begun, and a
    // later frame waits (stateMutex_).
    bool tooCloseToLastBegun(int32_t frame) const;

    std::unique_ptr<RenderWorkerPool> own_;
    RenderWorkerPool& pool_;
    // Copies the drawn frames to RGBA on a GL context of its own, one after another in the
    // order they were asked for, while the workers draw the next ones.
    std::shared_ptr<Worker::WorkerThread> reader_;
    PlaybackPictures pictures_;

    // Held while requests are taken from the waiting list and handed to the pool, so the
    // pool receives them (and hands their frames over) in the order they were asked for.
    std::mutex dispatchMutex_;
    // Set by a thread that found the requests being handed out by another: that one goes
    // round once more.
    std::atomic<bool> again_ { false };
    std::mutex stateMutex_;
    std::deque<Request> waiting_; // stateMutex_
    // Requests handed to the pool whose task is not yet gone (stateMutex_).
    int begun_ = 0;
    std::atomic<int32_t> playFrame_ { 0 };
    std::atomic<double> framesPerDraw_ { 0 };
    // The latest playback frame handed to a worker (stateMutex_); none after a cancel.
    int32_t lastPlayBegun_ = noFrame;
    static constexpr int32_t noFrame = INT32_MIN;
    // Counts the cancellations of each mode: a frame asked for before the last one is
    // neither copied nor delivered.
    std::array<std::atomic<uint64_t>, 8> rounds_ {};
    friend struct RenderVideoPlaybackProbe; // the player's benchmark counts the pictures made anew
};

} // namespace Render
