// Render::RenderWorkerPool: the video render workers of the export and the player's
// look-ahead. Frames N, N+1, … go to the workers in turn, each walking and drawing on
// threads (and so GL contexts) of its own, and are handed over strictly in the order they
// were asked for. A project using an effect whose pixels depend on the frames drawn
// before (EffectBase::dependsOnRenderOrder), or a script movement on one of its items
// (MovementBase::dependsOnRenderOrder), renders on the first worker alone, in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ConfValueRange.h"
#include "render/OrderedHandOver.h"
#include "render/RenderTaskType.h"
#include "render/RenderVideoWorker.h"

namespace Edit {
class EditService;
}
namespace System {
class IniFile;
}

namespace Render {

class RenderWorkerPool {
public:
    // Runs on the object worker that drew the frame, while buffer is valid; what it
    // returns is run in request order (possibly on another worker's thread).
    using Prepare = std::function<OrderedHandOver::HandOver(int32_t frame, Media::RenderBuffer& buffer)>;

    // first also renders the panes' stills; count - 1 more workers are made with extra
    // (their settings store and anchor list are left out: those belong to the first).
    RenderWorkerPool(RenderVideoWorker& first, RenderVideoWorker::Settings extra, int count);
    // A pool of first alone.
    explicit RenderWorkerPool(RenderVideoWorker& first);
    ~RenderWorkerPool();
    RenderWorkerPool(const RenderWorkerPool&) = delete;
    RenderWorkerPool& operator=(const RenderWorkerPool&) = delete;

    // VideoRenderWorkers of section Config: 1 to maxWorkers, 0 (or missing, or
    // malformed) follows the cores this process may use and the renderer it draws with.
    static int readWorkerCount(const System::IniFile& systemConf);
    // The cores the calling thread may run on (a process started under taskset, or in a
    // container limited to some cores, gets fewer than the machine has).
    static unsigned usableCores();
    // The renderer of the running GPU service as the driver names it; empty when none
    // has started.
    static std::string rendererInUse();
    // Whether the driver of that name rasterises on the processor (Mesa's software
    // renderers), with threads of its own over every core.
    static bool isSoftwareRenderer(std::string_view renderer);
    // The count that follows the cores and the renderer. A GPU works beside the
    // processor: half the cores, at most 4, keep it fed. A software renderer already
    // spreads every pass over all the cores, so more workers only make its threads
    // contend: four cost about 40 % more processor time a frame than one or two and
    // export slower. Two (one from four cores on) let one worker draw while the
    // other's frame is read back and handed on.
    static int workersFor(unsigned cores, std::string_view renderer);
    static constexpr int maxWorkers = Setting::ConfValueRange::maxVideoRenderWorkers;

    // Queues the frame on the worker with the fewest requests queued or running (the first
    // alone for a project that must render in order). Playback frames the player has passed
    // are dropped without a hand-over.
    void requestFrame(RenderTaskType type, int32_t sceneId, int32_t frame, Prepare prepare);
    // Requests waiting in the walking queues of every worker.
    size_t queuedTasks() const;
    void setPlayFrame(int32_t frame);
    // Cancels the queued requests of the type and waits for the running ones.
    void cancel(RenderTaskType type);
    // Cancels the queued requests of the type; the running ones finish in the background.
    void cancelQueued(RenderTaskType type);
    // Waits until every request made so far has been handed over or dropped.
    void flush();

    int workerCount() const { return static_cast<int>(workers_.size()); }
    RenderVideoWorker& worker(int index) { return *workers_.at(static_cast<size_t>(index)); }
    // True when an enabled effect anywhere in the project (other scenes may be drawn
    // inside the scene), or the movement of one of its number items, depends on render
    // order. Takes the edit lock shared.
    static bool projectRendersInOrder(Edit::EditService& edit);

private:
    // Requests queued or running on each worker, counted down when a request's task is
    // gone (run, skipped or cancelled). Outlives the workers the pool owns.
    std::vector<std::unique_ptr<std::atomic<int>>> busy_;
    std::vector<std::unique_ptr<RenderVideoWorker>> own_;
    std::vector<RenderVideoWorker*> workers_;
    // Held while a request takes its ticket and joins its worker's queue, so the workers'
    // queues keep the order of the tickets.
    std::mutex requestMutex_;
    OrderedHandOver handOver_;
    size_t next_ = 0;
};

} // namespace Render
