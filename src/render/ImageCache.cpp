// Cache::ImageCache.
#include "render/ImageCache.h"

#include <algorithm>
#include <cmath>

#include "media/ImageBuffer.h"
#include "render/CacheName.h"
#include "render/MediaSources.h"

namespace Cache {

ImageCache::ImageCache(MediaSources& sources, System::IniFile& settings)
    : SizedCache(settings, "ImageCacheSize", defaultSize)
    , sources_(sources)
{
}

ImageCache::~ImageCache() { store_.stopWorker(); }

uint64_t ImageCache::entrySize(const Media::ImageBuffer& image) { return image.pixels.size(); }

ImageCache::Store::Loader ImageCache::fileLoader(const ImageCacheKey& key)
{
    return [this, key] {
        auto file = sources_.getInputFile(key.name, InputAccess::kindVideo);
        if (!file)
            return;
        if (auto image = file->readVideo(key.index))
            store_.store(key, image, entrySize(*image));
    };
}

std::shared_ptr<Media::ImageBuffer> ImageCache::getImage(const std::wstring& file)
{
    const ImageCacheKey key(file, 0);
    return store_.get(key, fileLoader(key));
}

void ImageCache::preloadImage(const std::wstring& file)
{
    const ImageCacheKey key(file, 0);
    store_.preload(key, fileLoader(key));
}

bool ImageCache::findSceneFrame(const std::wstring& name, double time, int64_t& id, int32_t& frame) const
{
    id = parseSceneName(name);
    auto scenes = sources_.sceneSource();
    if (id == 0 || !scenes)
        return false;
    auto scene = scenes->findScene(id);
    if (!scene || scene->videoScale == 0)
        return false;
    const double position = std::round(time * scene->videoRate / scene->videoScale);
    const double last = std::max(0, scene->lastFrame);
    frame = int32_t(std::isfinite(position) ? std::clamp(position, 0.0, last) : 0.0);
    return true;
}

std::shared_ptr<Media::ImageBuffer> ImageCache::getVideoFrame(const std::wstring& file, int track, double time)
{
    const std::wstring name = makeMultiTrackFileName(file, track);
    if (isSceneName(name)) {
        int64_t id = 0;
        int32_t frame = 0;
        if (!findSceneFrame(name, time, id, frame))
            return {};
        // Only a preload starts a scene render, and a scene frame is read by the render
        // worker whose preload rendered it, after that render was delivered: a read never
        // waits, so render workers never wait for each other (nor for a render of a scene
        // inside itself that is still under way).
        return store_.find(ImageCacheKey(name, frame));
    }
    auto input = sources_.getInputFile(name, InputAccess::kindVideo);
    if (!input)
        return {};
    const ImageCacheKey key(name, input->timeToFrame(time));
    return store_.get(key, fileLoader(key));
}

void ImageCache::preloadVideoFrame(const std::wstring& file, int track, double time)
{
    const std::wstring name = makeMultiTrackFileName(file, track);
    if (isSceneName(name)) {
        int64_t id = 0;
        int32_t frame = 0;
        if (!findSceneFrame(name, time, id, frame))
            return;
        // A frame that another worker is rendering is rendered again for this one, whose
        // read must not wait for it.
        auto claim = store_.claimOwn(ImageCacheKey(name, frame));
        auto scenes = sources_.sceneSource();
        if (!claim.producer || !scenes)
            return;
        // If the render is dropped without calling back, the producer goes with the
        // callback and the key fails instead of staying pending.
        scenes->renderSceneImage(id, frame, [producer = claim.producer](std::shared_ptr<Media::ImageBuffer> image) {
            producer->store(image, image ? entrySize(*image) : 0);
        });
        return;
    }
    auto input = sources_.getInputFile(name, InputAccess::kindVideo);
    if (!input)
        return;
    const ImageCacheKey key(name, input->timeToFrame(time));
    store_.preload(key, fileLoader(key));
}

void ImageCache::clearSceneEntries()
{
    store_.clearIf([](const ImageCacheKey& key) { return isSceneName(key.name); });
}

} // namespace Cache
