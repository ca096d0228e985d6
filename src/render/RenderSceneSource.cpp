// Render::RenderSceneSource.
#include "render/RenderSceneSource.h"

#include <exception>
#include <limits>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/Log.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"

namespace Render {

namespace {
// Scene ids are 32-bit in the project; a larger one names no scene.
bool fitsSceneId(int64_t id) { return id > 0 && id <= std::numeric_limits<int32_t>::max(); }
} // namespace

RenderSceneSource::RenderSceneSource(Edit::EditService& edit, RenderAudioWorker* audio)
    : edit_(edit)
    , audio_(audio)
{
}

std::optional<Cache::SceneSource::SceneInfo> RenderSceneSource::findScene(int64_t id)
{
    if (!fitsSceneId(id))
        return std::nullopt;
    const auto scene = edit_.findScene(static_cast<int32_t>(id));
    if (!scene)
        return std::nullopt;
    SceneInfo info;
    info.videoRate = scene->videoRate;
    info.videoScale = scene->videoScale;
    info.audioRate = scene->audioRate;
    info.lastFrame = scene->lastFrame;
    return info;
}

void RenderSceneSource::renderSceneImage(int64_t id, int32_t frame, ImageDone done)
{
    RenderVideoWorker* worker = RenderVideoWorker::walkingOnThisThread();
    const auto scene = worker && fitsSceneId(id) ? worker->findScene(static_cast<int32_t>(id)) : nullptr;
    if (!scene || worker->isWalkingScene(scene->id)) {
        done(nullptr);
        return;
    }
    try {
        worker->renderSceneImage(*scene, frame, std::move(done));
    } catch (const std::exception& e) {
        // The scene's picture is missing (its callback went with the walk); the frame that
        // asked for it is still drawn.
        System::Log::warn("Render::RenderSceneSource::renderSceneImage", "scene %d frame %d not rendered: %s",
            scene->id, frame, e.what());
    }
    // Delivered before the walk goes on, so that a script of the walk reads it at once. A
    // walk may wait for its drawing thread: the drawing tasks never wait for a walk.
    worker->objectWorker().flush();
}

void RenderSceneSource::createSceneAudioBlock(int64_t id, int32_t block, AudioDone done)
{
    RenderAudioWorker* worker = audio_;
    const bool onWalk = RenderVideoWorker::walkingOnThisThread() || RenderAudioWorker::walkingOnThisThread();
    // The audio worker's drawing thread cannot wait for its own tasks.
    const bool usable = worker && onWalk && !worker->objectWorker().isOwnThread();
    const auto scene = usable && fitsSceneId(id) ? worker->findScene(static_cast<int32_t>(id)) : nullptr;
    if (!scene || worker->recursionKeys().holds(scene->id)) {
        done(nullptr);
        return;
    }
    try {
        worker->createSceneAudioBlock(*scene, block, std::move(done));
    } catch (const std::exception& e) {
        System::Log::warn("Render::RenderSceneSource::createSceneAudioBlock", "scene %d block %d not rendered: %s",
            scene->id, block, e.what());
    }
    // Delivered before the asking walk goes on, since the audio worker's drawing thread is
    // not the one that reads it. Its drawing tasks never wait for a walk, so this wait ends.
    worker->objectWorker().flush();
}

} // namespace Render
