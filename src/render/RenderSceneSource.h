// Render::RenderSceneSource: the project's scenes as the caches see them, rendered by the
// render worker whose walk asks for them. The render service installs it.
//
// A scene taken as a picture, a mask or a sound is asked for from inside a walk (an
// effect's pre-input step). The walk that asks renders it on its own thread, at once,
// rather than queueing it to another worker: that worker might itself be waiting, and
// workers asking each other for scenes could wait for each other for good. A scene the
// asking thread is already walking (one that names itself, directly or through others)
// gives nothing instead of recursing.
#pragma once

#include "render/SceneSource.h"

namespace Edit {
class EditService;
}

namespace Render {

class RenderAudioWorker;

class RenderSceneSource : public Cache::SceneSource {
public:
    // audio renders the scenes' sound; null: scenes have no sound.
    RenderSceneSource(Edit::EditService& edit, RenderAudioWorker* audio);

    std::optional<SceneInfo> findScene(int64_t id) override;
    // Called on a video walk's thread, the walk's worker renders the frame there and done
    // has run (on its drawing thread) when this returns. Elsewhere (a script drawing on a
    // drawing thread), or for a scene the thread is walking, done gets nothing at once.
    void renderSceneImage(int64_t id, int32_t frame, ImageDone done) override;
    // Called on a walk's thread (video or audio), the block is walked there and done has
    // run when this returns. Elsewhere, or for a scene the thread is walking, done gets
    // nothing at once.
    void createSceneAudioBlock(int64_t id, int32_t block, AudioDone done) override;

private:
    Edit::EditService& edit_;
    RenderAudioWorker* audio_;
};

} // namespace Render
