// Render::RenderWorkerPool.
#include "render/RenderWorkerPool.h"

#include <algorithm>
#include <thread>

#include <sched.h>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/ReadSection.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/Direct3DService.h"
#include "platform/gpu/Device.h"

namespace Render {

RenderWorkerPool::RenderWorkerPool(RenderVideoWorker& first, RenderVideoWorker::Settings extra, int count)
{
    workers_.push_back(&first);
    extra.store = nullptr;
    extra.anchorList = nullptr;
    for (int i = 1; i < std::clamp(count, 1, maxWorkers); ++i) {
        own_.push_back(std::make_unique<RenderVideoWorker>(first.edit(), extra));
        workers_.push_back(own_.back().get());
    }
    for (size_t i = 0; i < workers_.size(); ++i)
        busy_.push_back(std::make_unique<std::atomic<int>>(0));
}

RenderWorkerPool::RenderWorkerPool(RenderVideoWorker& first)
    : RenderWorkerPool(first, {}, 1)
{
}

RenderWorkerPool::~RenderWorkerPool()
{
    // The first worker outlives the pool: what it still holds of the pool's requests
    // must be gone before the hand-over is.
    flush();
}

unsigned RenderWorkerPool::usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string RenderWorkerPool::rendererInUse()
{
    const auto* direct3D = System::Singleton<Media::Direct3DService>::findInstance();
    return direct3D && direct3D->device ? direct3D->device->capabilities().renderer : std::string();
}

bool RenderWorkerPool::isSoftwareRenderer(std::string_view renderer)
{
    // Mesa names its processor rasterisers so, also behind a layer that forwards to them
    // ("zink (llvmpipe …)").
    for (const std::string_view name : { "llvmpipe", "softpipe", "swrast" })
        if (renderer.find(name) != std::string_view::npos)
            return true;
    return false;
}

int RenderWorkerPool::workersFor(unsigned cores, std::string_view renderer)
{
    if (isSoftwareRenderer(renderer))
        return cores >= 4 ? 2 : 1;
    return std::clamp(static_cast<int>(cores / 2), 1, 4);
}

int RenderWorkerPool::readWorkerCount(const System::IniFile& systemConf)
{
    int count = 0;
    try {
        count = systemConf.getSection("Config").find("VideoRenderWorkers").toInt(0);
    } catch (const std::exception&) {
        count = 0;
    }
    if (count <= 0)
        return workersFor(usableCores(), rendererInUse());
    return std::min(count, maxWorkers);
}

namespace {

// The effect, or a movement of one of its number items, carries state from frame to frame.
bool dependsOnRenderOrder(const Effect::EffectBase& effect)
{
    if (effect.dependsOnRenderOrder())
        return true;
    // Every number item, the play position's as well, takes a movement.
    for (const Effect::EffectItem* item : effect.items)
        if (const auto* number = dynamic_cast<const Effect::EffectItemNumber*>(item))
            if (number->movement && number->movement->dependsOnRenderOrder())
                return true;
    return false;
}

} // namespace

bool RenderWorkerPool::projectRendersInOrder(Edit::EditService& edit)
{
    Edit::ReadSection read(edit);
    for (const auto& [id, scene] : edit.project.scenes) {
        if (!scene)
            continue;
        for (int32_t layer = 0; layer < scene->layerCount(); ++layer)
            for (const auto& object : scene->getLayerSlot(layer).objects)
                for (const auto& effect : object->effects)
                    if (effect && !effect->disable && dependsOnRenderOrder(*effect))
                        return true;
    }
    return false;
}

void RenderWorkerPool::requestFrame(RenderTaskType type, int32_t sceneId, int32_t frame, Prepare prepare)
{
    const bool inOrder = workers_.size() > 1 && projectRendersInOrder(workers_.front()->edit());
    std::lock_guard lock(requestMutex_);
    size_t chosen = 0;
    if (!inOrder) {
        // A worker still drawing an earlier frame would hold this one back (and every frame
        // handed over after it) while another worker waits idle. Ties go round, from the
        // worker after the one last chosen.
        chosen = next_ % workers_.size();
        for (size_t i = 1; i < workers_.size(); ++i) {
            const size_t candidate = (next_ + i) % workers_.size();
            if (busy_[candidate]->load() < busy_[chosen]->load())
                chosen = candidate;
        }
        next_ = chosen + 1;
    }
    // Counted while the request's task exists. The count goes down before prepare is let
    // go (members end in reverse order): its owner may ask for the next frame then, which
    // must find this worker free.
    struct Held {
        Prepare prepare;
        std::shared_ptr<void> counted;
    };
    std::atomic<int>& busy = *busy_[chosen];
    ++busy;
    auto held = std::make_shared<Held>(
        Held { std::move(prepare), std::shared_ptr<void>(nullptr, [&busy](void*) { --busy; }) });
    // The ticket lives as long as the request: dropped, cancelled or failed, it lets the
    // frames after it through.
    workers_[chosen]->requestRenderingFrame(type, sceneId, frame,
        [ticket = handOver_.take(), held = std::move(held)](
            int at, Media::RenderBuffer& buffer, Anchor::AnchorSink*) { ticket->finish(held->prepare(at, buffer)); });
}

size_t RenderWorkerPool::queuedTasks() const
{
    size_t queued = 0;
    for (RenderVideoWorker* worker : workers_)
        queued += worker->walkingThread().queueLength();
    return queued;
}

void RenderWorkerPool::setPlayFrame(int32_t frame)
{
    for (RenderVideoWorker* worker : workers_)
        worker->setPlayFrame(frame);
}

void RenderWorkerPool::cancel(RenderTaskType type)
{
    cancelQueued(type);
    flush();
}

void RenderWorkerPool::cancelQueued(RenderTaskType type)
{
    for (RenderVideoWorker* worker : workers_)
        worker->walkingThread().cancel(static_cast<int>(type));
}

void RenderWorkerPool::flush()
{
    for (RenderVideoWorker* worker : workers_) {
        worker->walkingThread().flush();
        worker->objectWorker().flush();
    }
}

} // namespace Render
