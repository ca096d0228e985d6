// The random and noise textures of the drawing resources, made on first request on
// whichever thread asks first and kept for the rest of the run.
#pragma once

#include <memory>
#include <mutex>

namespace Media {
class ResourceBuffer;
}

namespace Resource {

class ResourceTextures {
public:
    std::shared_ptr<Media::ResourceBuffer> getRandomTexture();
    std::shared_ptr<Media::ResourceBuffer> getNoiseTexture();

private:
    // Render workers ask at the same time; one lock keeps each texture made once.
    std::mutex mutex;
    std::shared_ptr<Media::ResourceBuffer> randomTexture;
    std::shared_ptr<Media::ResourceBuffer> noiseTexture;
};

} // namespace Resource
