// The media caches behind the media file items.
#include "builtin/MediaFileAccess.h"

#include "effect/item/EffectItemMediaFile.h"
#include "media/ResourceBuffer.h"
#include "render/CacheName.h"
#include "render/CacheService.h"
#include "render/VramCache.h"

namespace Effect {

namespace {
using Access = EffectItemMediaFile::MediaAccess;
using Picture = EffectItemMediaFile::Picture;

// Scenes are read from the image cache under their cache name, files under their path.
std::wstring nameOf(const Picture& picture)
{
    // An empty path is the mark of a scene, so a picture with both a path and a scene number is
    // read from the file.
    return picture.path.empty() ? Cache::makeSceneName(picture.scene) : picture.path;
}
} // namespace

// Fills one set of four callbacks and hands it over as a whole at the end. Each callback captures
// the service by reference and not by value, so nothing here extends its life. The two describing
// callbacks answer with nullopt when there is nothing to describe; the two picture callbacks go to
// the image cache.
void MediaFileAccess::install(Cache::CacheService& caches)
{
    Access access;
    access.describeFile = [&caches](const std::wstring& path) -> std::optional<Access::FileTiming> {
        // The file is asked for as video, so one that opens only as sound counts as not found.
        auto file = caches.sources.getInputFile(path, Cache::InputAccess::kindVideo);
        if (!file)
            return std::nullopt;
        const auto& info = file->info();
        return Access::FileTiming { info.frameCount, info.rate, info.scale };
    };
    access.describeScene = [&caches](int32_t scene) -> std::optional<Access::SceneTiming> {
        auto scenes = caches.sources.sceneSource();
        // The scene source itself may be absent, which is treated like an unknown scene number.
        auto info = scenes ? scenes->findScene(scene) : std::nullopt;
        if (!info)
            return std::nullopt;
        return Access::SceneTiming { info->lastFrame, info->videoRate, info->videoScale };
    };
    access.getImage = [&caches](const Picture& picture) -> std::shared_ptr<Media::ResourceBuffer> {
        // Stills are looked up by path alone. Moving pictures, scenes included, are looked up by
        // name, track 0 and time.
        auto image = picture.still ? caches.imageCache.getImage(picture.path)
                                   : caches.imageCache.getVideoFrame(nameOf(picture), 0, picture.time);
        return Cache::VramCache::makeTexture(image);
    };
    // The name, track and time must be the same as in getImage, or the preload would prepare a
    // picture that nobody asks for.
    access.preloadImage = [&caches](const Picture& picture) {
        if (picture.still)
            caches.imageCache.preloadImage(picture.path);
        else
            caches.imageCache.preloadVideoFrame(nameOf(picture), 0, picture.time);
    };
    EffectItemMediaFile::setMediaAccess(std::move(access));
}

// Puts an empty set in place of the callbacks, which drops their references to the cache service.
// Call it before the service is destroyed.
void MediaFileAccess::remove() { EffectItemMediaFile::setMediaAccess({}); }

} // namespace Effect
