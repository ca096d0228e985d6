// Cache::SceneSource: what the caches use of the project's scenes and of the render
// workers that produce scene pictures and scene audio; the render service installs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Media {
class AudioBlockBuffer;
class ImageBuffer;
} // namespace Media

namespace Cache {

class SceneSource {
public:
    struct SceneInfo {
        int32_t videoRate = 30;
        int32_t videoScale = 1;
        int32_t audioRate = 44100;
        int32_t lastFrame = 0;
    };
    // Called once with the produced buffer, or with an empty one when the render failed.
    // A request that is dropped without calling it counts as failed as well. The caches
    // read a scene's picture or block without waiting: done must have run by the time the
    // thread that asked reads it.
    using ImageDone = std::function<void(std::shared_ptr<Media::ImageBuffer> image)>;
    using AudioDone = std::function<void(std::shared_ptr<Media::AudioBlockBuffer> block)>;

    virtual ~SceneSource() = default;

    // The scene with that id in the current project, if there is one.
    virtual std::optional<SceneInfo> findScene(int64_t id) = 0;
    // Renders a frame of the scene for the render worker walking on the calling thread;
    // done runs on a render thread.
    virtual void renderSceneImage(int64_t id, int32_t frame, ImageDone done) = 0;
    // Renders one second (block) of the scene's audio the same way; done runs on a render thread.
    virtual void createSceneAudioBlock(int64_t id, int32_t block, AudioDone done) = 0;
};

} // namespace Cache
