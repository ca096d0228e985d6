// Render::RenderVideoPlayback: a worker hands a drawn frame over without waiting for it:
// the copy to RGBA, which waits until the rasteriser has finished the frame and then
// reads it back, runs on the reader thread, so the worker begins its next frame at once
// (as the export's frames are read). The main thread only swaps pictures.
//
// The requests wait here until a worker is free, and a free worker gets the first frame
// the player has not yet passed. Queued on a worker ahead of time, a frame would be
// chosen before anyone knew how far the clock would be when the worker took it up, and
// one left behind a worker still busy with another frame would hold back the frames
// after it that a free worker had drawn meanwhile.
//
// Workers that begin playback frames at the same moment (as two do at the start, and go
// on doing when their draws take alike) would deliver them in a pair: shown a frame
// apart, then nothing new for a whole draw. A worker that begins a frame soon after
// another was begun takes a later one instead, so the frames begun are spread over the
// draw the player reports and the pictures come at an even pace.
#include "render/RenderVideoPlayback.h"

#include <algorithm>

#include "foundation/WorkerThread.h"
#include "media/LockedImage.h"
#include "media/RenderBuffer.h"
#include "render/RenderWorkerPool.h"

namespace Render {

namespace {

bool isPlay(RenderTaskType mode) { return mode == RenderTaskType::mainPlay || mode == RenderTaskType::scenePlay; }

// Set while this thread hands requests to the pool: a request let go meanwhile on this
// thread only asks for another round.
thread_local bool dispatching = false;

struct Dispatching {
    Dispatching() { dispatching = true; }
    ~Dispatching() { dispatching = false; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;
};

} // namespace

RenderVideoPlayback::RenderVideoPlayback(RenderWorkerPool& pool)
    : pool_(pool)
    , reader_(std::make_shared<Worker::WorkerThread>("PlaybackFrameReader"))
{
}

RenderVideoPlayback::RenderVideoPlayback(RenderVideoWorker& worker)
    : own_(std::make_unique<RenderWorkerPool>(worker))
    , pool_(*own_)
    , reader_(std::make_shared<Worker::WorkerThread>("PlaybackFrameReader"))
{
}

RenderVideoPlayback::~RenderVideoPlayback()
{
    {
        std::lock_guard lock(stateMutex_);
        waiting_.clear();
    }
    // The requests on their way post their copies to the reader and count themselves
    // off here: none may come once it is gone.
    flush();
}

void RenderVideoPlayback::requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback)
{
    {
        std::lock_guard lock(stateMutex_);
        waiting_.push_back({ mode, sceneId, frame, rounds_.at(static_cast<size_t>(mode)).load(), std::move(callback) });
    }
    dispatch();
}

bool RenderVideoPlayback::cancelled(RenderTaskType mode, uint64_t round) const
{
    return rounds_.at(static_cast<size_t>(mode)).load() != round;
}

void RenderVideoPlayback::dispatch()
{
    again_ = true;
    if (dispatching)
        return;
    while (again_.exchange(false)) {
        std::unique_lock serial(dispatchMutex_, std::try_to_lock);
        if (!serial.owns_lock())
            return; // the thread that holds it goes round once more
        const Dispatching marked;
        for (;;) {
            Request request;
            {
                std::lock_guard lock(stateMutex_);
                if (waiting_.empty() || begun_ >= pool_.workerCount())
                    break;
                request = std::move(waiting_.front());
                waiting_.pop_front();
                if (isPlay(request.mode)) {
                    // The worker would skip it: the player has passed it.
                    if (request.frame < playFrame_.load())
                        continue;
                    if (tooCloseToLastBegun(request.frame))
                        continue;
                    lastPlayBegun_ = std::max(lastPlayBegun_, request.frame);
                }
                ++begun_;
            }
            begin(std::move(request));
        }
    }
}

void RenderVideoPlayback::begin(Request request)
{
    // Let go with the request's task, once the worker has drawn the frame (or skipped it,
    // or it was cancelled): the worker is free for the next one.
    const std::shared_ptr<void> begun(nullptr, [this](void*) {
        {
            std::lock_guard lock(stateMutex_);
            --begun_;
        }
        dispatch();
    });
    const RenderTaskType mode = request.mode;
    const uint64_t round = request.round;
    pool_.requestFrame(mode, request.sceneId, request.frame,
        [this, begun, mode, round, callback = std::move(request.callback)](
            int32_t at, Media::RenderBuffer& buffer) -> OrderedHandOver::HandOver {
            std::shared_ptr<Media::RenderBuffer> image = buffer.shareImage();
            // Run in request order, so the one reader delivers the frames in that order.
            return [this, mode, round, callback, at, image] {
                // Checked and posted under the lock cancel empties the reader's queue under.
                std::lock_guard lock(stateMutex_);
                if (cancelled(mode, round))
                    return;
                reader_->post(static_cast<int>(mode), [this, mode, round, callback, at, image] {
                    if (!cancelled(mode, round))
                        callback(at, Media::LockedImage::readFrom(*image, pictures_.take()));
                });
            };
        });
}

void RenderVideoPlayback::setFramesPerDraw(double frames) { framesPerDraw_ = std::max(frames, 0.0); }

int RenderVideoPlayback::minPlaySpacing() const
{
    const int workers = pool_.workerCount();
    if (workers < 2)
        return 0;
    return static_cast<int>(0.75 * framesPerDraw_.load() / workers);
}

bool RenderVideoPlayback::tooCloseToLastBegun(int32_t frame) const
{
    const int spacing = minPlaySpacing();
    if (spacing < 2 || lastPlayBegun_ == noFrame || frame >= lastPlayBegun_ + spacing)
        return false;
    // Only while a frame far enough on waits to take its place: the worker is not left idle.
    return std::any_of(waiting_.begin(), waiting_.end(),
        [&](const Request& later) { return isPlay(later.mode) && later.frame >= lastPlayBegun_ + spacing; });
}

size_t RenderVideoPlayback::queuedTasks()
{
    size_t waiting;
    {
        std::lock_guard lock(stateMutex_);
        waiting = waiting_.size();
    }
    return waiting + pool_.queuedTasks() + reader_->queueLength();
}

void RenderVideoPlayback::setPlayFrame(int32_t frame)
{
    playFrame_ = frame;
    pool_.setPlayFrame(frame);
    std::lock_guard lock(stateMutex_);
    // Asked for in order: the frames the player has passed wait at the front.
    while (!waiting_.empty() && isPlay(waiting_.front().mode) && waiting_.front().frame < frame)
        waiting_.pop_front();
}

void RenderVideoPlayback::cancel(RenderTaskType mode)
{
    {
        std::lock_guard lock(stateMutex_);
        std::erase_if(waiting_, [mode](const Request& request) { return request.mode == mode; });
        ++rounds_.at(static_cast<size_t>(mode));
        if (isPlay(mode))
            lastPlayBegun_ = noFrame;
        reader_->cancel(static_cast<int>(mode));
    }
    {
        // A request taken from the list before the cancel reaches its worker first.
        std::lock_guard serial(dispatchMutex_);
        const Dispatching marked;
        pool_.cancelQueued(mode);
    }
    // What the cancelled requests let go of goes to the requests of other modes.
    dispatch();
}

void RenderVideoPlayback::flush()
{
    // A worker's task, when it ends, hands the next waiting request out.
    for (;;) {
        dispatch();
        pool_.flush();
        std::lock_guard lock(stateMutex_);
        if (waiting_.empty() && begun_ == 0)
            break;
    }
    reader_->flush();
}

} // namespace Render
