/*
 * Sets up a cache service, an edit service and a render worker in that order, and turns the
 * worker's callback into a blocking call. The scenes are built before the worker exists, so
 * building never overlaps its rendering.
 */
#include "RenderStudio.h"

#include <condition_variable>
#include <mutex>

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "render/RenderVideoWorker.h"

namespace Bench {

RenderStudio::RenderStudio(const char* folderName, const Build& build)
{
    caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
        std::make_shared<StillImageFiles>(), settings_);
    edit_ = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
    folder_ = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder_);
    {
        Edit::UpdateSection section(*edit_);
        build(*edit_, folder_);
        edit_->setCurrentScene(0);
    }
    Render::RenderVideoWorker::Settings workerSettings;
    workerSettings.vramCache = &System::Singleton<Cache::CacheService>::getInstance().vramCache;
    worker_ = std::make_unique<Render::RenderVideoWorker>(*edit_, workerSettings);
}

RenderStudio::~RenderStudio()
{
    // The worker was given the edit service and a pointer into the caches, so it goes first; the
    // caches outlive this body as a member.
    worker_.reset();
    edit_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void RenderStudio::renderFrame(int scene, int frame) { renderAndWait(*worker_, scene, frame); }

void renderAndWait(Render::RenderVideoWorker& worker, int scene, int frame)
{
    std::mutex mutex;
    std::condition_variable done;
    // Held across the request, so the callback must come on another thread; it blocks until the
    // wait releases the mutex.
    std::unique_lock lock(mutex);
    bool delivered = false;
    worker.requestRenderingFrame(
        Render::RenderTaskType::other, scene, frame, [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) {
            std::lock_guard inner(mutex);
            delivered = true;
            done.notify_all();
        });
    done.wait(lock, [&] { return delivered; });
}

} // namespace Bench
