// Uploads the fixed texture values as R32_FLOAT images.
#include "media/ResourceTextures.h"

#include <vector>

#include "media/NoiseTexture.h"
#include "media/ResourceBuffer.h"

namespace Resource {
namespace {

// Turns a table of floats into a square one-channel GPU texture and keeps one texture of each
// kind. Each getter takes the shared lock, uploads on its first successful call and returns the
// same pointer afterwards.
std::shared_ptr<Media::ResourceBuffer> upload(const std::vector<float>& values)
{
    auto buffer = std::make_shared<Media::ResourceBuffer>(0, 0, Media::PixelFormat::r32Float);
    buffer->width = NoiseTexture::size;
    buffer->height = NoiseTexture::size;
    // The second argument is one row's length in bytes; values must hold size × size floats.
    buffer->createTexture2D(values.data(), NoiseTexture::size * sizeof(float));
    return buffer;
}

} // namespace

std::shared_ptr<Media::ResourceBuffer> ResourceTextures::getRandomTexture()
{
    std::lock_guard lock(mutex);
    if (!randomTexture)
        randomTexture = upload(NoiseTexture::randomValues());
    return randomTexture;
}

std::shared_ptr<Media::ResourceBuffer> ResourceTextures::getNoiseTexture()
{
    std::lock_guard lock(mutex);
    if (!noiseTexture)
        noiseTexture = upload(NoiseTexture::noiseValues());
    return noiseTexture;
}

} // namespace Resource
