// Export frames rendered on the video render worker.
#include "plugin/RenderFrameSource.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/WorkerThread.h"
#include "media/AudioBuffer.h"
#include "media/ImageBuffer.h"
#include "media/ImageBufferPool.h"
#include "media/RawAudioBuffer.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"
#include "render/RenderWorkerPool.h"

namespace Plugin {

struct RenderFrameSource::Readers {
    // More readers than this gain nothing: a frame's read and conversion take a fraction
    // of its drawing, and each reader holds a GL context.
    static constexpr int maxReaders = 4;

    // The export's look-ahead and the frames on their way.
    explicit Readers(int renderWorkers)
        : frames(size_t(4 * renderWorkers + 8))
    {
        const int count = std::clamp(renderWorkers, 1, maxReaders);
        for (int i = 0; i < count; ++i)
            threads.push_back(std::make_unique<Worker::WorkerThread>("ExportFrameReader"));
    }
    // The next reader in turn.
    Worker::WorkerThread& next() { return *threads[turn.fetch_add(1, std::memory_order_relaxed) % threads.size()]; }

    // The pool goes after the threads, whose last tasks may still take from it.
    Media::ImageBufferPool frames;
    std::atomic<size_t> turn { 0 };
    std::vector<std::unique_ptr<Worker::WorkerThread>> threads;
};

RenderFrameSource::RenderFrameSource(
    Render::RenderWorkerPool& pool, std::function<int32_t()> sceneId, AudioSource audio)
    : pool_(pool)
    , video_(pool.worker(0))
    , sceneId_(std::move(sceneId))
    , audio_(std::move(audio))
    , readers_(std::make_shared<Readers>(pool.workerCount()))
{
}

RenderFrameSource::RenderFrameSource(
    Render::RenderVideoWorker& video, std::function<int32_t()> sceneId, AudioSource audio)
    : own_(std::make_unique<Render::RenderWorkerPool>(video))
    , pool_(*own_)
    , video_(video)
    , sceneId_(std::move(sceneId))
    , audio_(std::move(audio))
    , readers_(std::make_shared<Readers>(1))
{
}

RenderFrameSource::~RenderFrameSource() = default;

int32_t RenderFrameSource::framesAtOnce() const { return pool_.workerCount(); }

std::shared_ptr<Media::ImageBuffer> RenderFrameSource::renderVideoFrame(
    int32_t frame, Media::PixelFormat format, bool alpha)
{
    auto image = std::make_shared<std::shared_ptr<Media::ImageBuffer>>();
    video_.requestRenderingFrame(Render::RenderTaskType::other, sceneId_(), frame,
        [image, format, alpha](int, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
            *image = buffer.copyToImageBuffer(format, alpha);
        });
    // The walk posts its drawing and the delivery to the object worker before it ends,
    // so once both queues have run the frame is here or failed.
    video_.walkingThread().flush();
    video_.objectWorker().flush();
    return *image;
}

namespace {

// The receiver of one requested frame. Every path ends in exactly one call: a frame whose
// walk, conversion or read fails drops the last copy without a result, which hands over
// an empty one.
class PendingFrame {
public:
    explicit PendingFrame(OutputFrameSource::FrameDone done)
        : done_(std::move(done))
    {
    }
    ~PendingFrame() { finish(nullptr); }
    PendingFrame(const PendingFrame&) = delete;
    PendingFrame& operator=(const PendingFrame&) = delete;

    void finish(std::shared_ptr<Media::ImageBuffer> image)
    {
        OutputFrameSource::FrameDone done;
        {
            std::lock_guard lock(mutex_);
            done.swap(done_);
        }
        if (done)
            done(std::move(image));
    }

private:
    std::mutex mutex_;
    OutputFrameSource::FrameDone done_;
};

} // namespace

void RenderFrameSource::requestVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha, FrameDone done)
{
    auto pending = std::make_shared<PendingFrame>(std::move(done));
    pool_.requestFrame(Render::RenderTaskType::other, sceneId_(), frame,
        [readers = readers_, pending, format, alpha](int32_t, Media::RenderBuffer& buffer) {
            std::shared_ptr<Media::RenderBuffer> image = buffer.shareImage();
            return [readers, pending, image, format, alpha] {
                // Not the readers themselves: a reader must not be the one that ends them.
                readers->next().post(0, [frames = &readers->frames, pending, image, format, alpha] {
                    pending->finish(image->copyToImageBuffer(format, alpha, frames));
                });
            };
        });
}

void RenderFrameSource::exportEnded() { readers_->frames.drain(); }

std::shared_ptr<Media::RawAudioBuffer> RenderFrameSource::renderAudioFrame(int32_t frame, uint32_t formatTag)
{
    return audio_ ? audio_(frame, formatTag) : nullptr;
}

RenderFrameSource::AudioSource RenderFrameSource::sceneAudio(
    Render::RenderAudioWorker& audio, std::function<int32_t()> sceneId)
{
    return [&audio, sceneId = std::move(sceneId)](int32_t frame, uint32_t formatTag) {
        auto block = std::make_shared<std::shared_ptr<Media::RawAudioBuffer>>();
        audio.requestRenderingAudio(
            Render::RenderTaskType::other, sceneId(), frame, [block, formatTag](int, Media::AudioBuffer& samples) {
                auto raw = std::make_shared<Media::RawAudioBuffer>();
                raw->formatTag = formatTag == 1 ? 1 : 3;
                raw->bitsPerSample = formatTag == 1 ? 16 : 32;
                raw->channels = 2;
                samples.convertTo(*raw);
                *block = std::move(raw);
            });
        // The walk mixes on the object worker and waits for it before it calls back, so
        // once the walking thread has run the request the block is here or failed.
        audio.walkingThread().flush();
        return *block;
    };
}

} // namespace Plugin
