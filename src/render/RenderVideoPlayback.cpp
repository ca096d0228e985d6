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
#include "render/RenderVideoPlayback.h"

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
                // The worker would skip it: the player has passed it.
                if (isPlay(request.mode) && request.frame < playFrame_.load())
                    continue;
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
