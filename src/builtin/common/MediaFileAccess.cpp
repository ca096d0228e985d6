// The media caches behind the media file items.
#include "builtin/common/MediaFileAccess.h"

#include <algorithm>

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemMediaFile.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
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
    // The path decides: the scene number is read only when the path is empty.
    return picture.path.empty() ? Cache::makeSceneName(picture.scene) : picture.path;
}
// Seconds into a mask scene at the section: the object's own time, stretched over the
// scene's length when the item's check asks to fit it.
double sceneTime(const EffectItemMaskSelect& item, RenderContext& section, const Access::SceneTiming& scene)
{
    // The rates and the scene's scale are checked before they are used in the divisions below;
    // without an object or usable timing the mask shows the scene's start.
    if (!section.object || section.sceneRate <= 0 || scene.rate <= 0 || scene.scale <= 0)
        return 0;
    // Frames since the object began, less the section's offset: time 130, start 100 and offset 0
    // give 30.
    const double objectFrame = VideoContext::of(section).time - section.object->start - section.frameOffset;
    // A frame lasts scale / rate seconds, so scale 1 and rate 30 give 1/30. The cast keeps the
    // integer division from cutting that to 0.
    const double secondsPerFrame = static_cast<double>(section.sceneScale) / section.sceneRate;
    // end is the object's last frame and counts too: start 100 and end 189 make 90 frames, 3
    // seconds at 30 a second.
    const double objectSeconds = (section.object->end - section.object->start + 1) * secondsPerFrame;
    // lastFrame is an index, hence the + 1: 149 means 150 frames, 5 seconds at 30 a second.
    const double sceneSeconds = (scene.lastFrame + 1) * static_cast<double>(scene.scale) / scene.rate;
    // An item may have no such check; its scene is then not stretched.
    const bool fit = item.fitSceneCheck && item.fitSceneCheck->value;
    return EffectItemMaskSelect::fitTime(objectFrame * secondsPerFrame, fit, sceneSeconds, objectSeconds);
}

std::optional<Access::SceneTiming> describeScene(Cache::CacheService& caches, int32_t scene)
{
    auto scenes = caches.sources.sceneSource();
    // A missing scene source and an unknown scene end the same way, with no timing.
    auto info = scenes ? scenes->findScene(scene) : std::nullopt;
    if (!info)
        return std::nullopt;
    return Access::SceneTiming { info->lastFrame, info->videoRate, info->videoScale };
}
} // namespace

// Fills two sets of functions, one for the media file items and one for the mask items, and hands
// each to its item class as a whole. The functions hold caches by reference and look files and
// scenes up when they are called, not here.
void MediaFileAccess::install(
    Cache::CacheService& caches, std::function<bool(const std::wstring& extension)> isImageExtension)
{
    Access access;
    access.isImageExtension = std::move(isImageExtension);
    access.describeFile = [&caches](const std::wstring& path) -> std::optional<Access::FileTiming> {
        auto file = caches.sources.getInputFile(path, Cache::InputAccess::kindVideo);
        if (!file)
            return std::nullopt;
        // info is a reference into file, which stays held until the timing has been copied out.
        const auto& info = file->info();
        return Access::FileTiming { info.frameCount, info.rate, info.scale };
    };
    access.describeScene = [&caches](int32_t scene) { return describeScene(caches, scene); };
    // A still picture is asked for by path alone; anything else is a video frame, which also needs
    // its time in seconds.
    access.getImage = [&caches](const Picture& picture) -> std::shared_ptr<Media::ResourceBuffer> {
        auto image = picture.still ? caches.imageCache.getImage(picture.path)
                                   : caches.imageCache.getVideoFrame(nameOf(picture), 0, picture.time);
        return Cache::VramCache::makeTexture(image);
    };
    // Makes the same choice as getImage, with the same name and time. Change the two together, or
    // the preload prepares a picture that getImage does not ask for.
    access.preloadImage = [&caches](const Picture& picture) {
        if (picture.still)
            caches.imageCache.preloadImage(picture.path);
        else
            caches.imageCache.preloadVideoFrame(nameOf(picture), 0, picture.time);
    };
    EffectItemMediaFile::setMediaAccess(std::move(access));

    EffectItemMaskSelect::Renderer masks;
    // The kinds are tried in order: scene, figure, then image file, so a scene number above 0 wins
    // over whatever else the item holds. width and height shape only the figures; the other two
    // are asked for without them, so the caller must go by the size of the picture it gets.
    masks.render = [&caches](const EffectItemMaskSelect& item, RenderContext& section, int width,
                       int height) -> std::shared_ptr<Media::ResourceBuffer> {
        const VideoContext& video = VideoContext::of(section);
        if (item.sceneIndex > 0) {
            const auto scene = describeScene(caches, item.sceneIndex);
            if (!scene)
                return {};
            return Cache::VramCache::makeTexture(caches.imageCache.getVideoFrame(
                Cache::makeSceneName(item.sceneIndex), 0, sceneTime(item, section, *scene)));
        }
        // Figures count from 0, while scene 0 above means no scene.
        if (item.figureIndex >= 0) {
            if (!item.figures || width <= 0 || height <= 0)
                return {};
            // White, so that its brightness keeps the object where the figure stands.
            const float white[4] = { 1, 1, 1, 1 };
            // A negative scene size is raised to 0 before the cast, which would turn -1 into
            // 4294967295; width and height were found positive above.
            return item.figures->createFigureImage(item.figureIndex,
                static_cast<uint32_t>(std::max(0, video.sceneWidth)),
                static_cast<uint32_t>(std::max(0, video.sceneHeight)), static_cast<uint32_t>(width),
                static_cast<uint32_t>(height), white, 65536.0f, false, Media::PixelFormat::unknown);
        }
        // A path that begins with an asterisk names a cache buffer, not a file, so it never
        // reaches the image cache here.
        if (!item.path.empty() && item.path[0] == L'*') {
            System::Log::warn("Effect::MediaFileAccess::renderMask", "no cache buffer [%s]: no mask drawn.",
                System::toNarrow(item.path).c_str());
            return {};
        }
        return Cache::VramCache::makeTexture(caches.imageCache.getImage(item.path));
    };
    // Asks for a scene's frame by the same name and time as render does. A figure without a path
    // needs nothing, as render draws it from the figure list and not from the image cache.
    masks.preload = [&caches](const EffectItemMaskSelect& item, RenderContext& section) {
        if (item.sceneIndex > 0) {
            if (const auto scene = describeScene(caches, item.sceneIndex))
                caches.imageCache.preloadVideoFrame(
                    Cache::makeSceneName(item.sceneIndex), 0, sceneTime(item, section, *scene));
        } else if (!item.path.empty()) {
            caches.imageCache.preloadImage(item.path);
        }
    };
    EffectItemMaskSelect::setRenderer(std::move(masks));
}

void MediaFileAccess::remove()
{
    // Replacing both sets drops the functions that refer to the caches, so this has to run before
    // the caches are destroyed.
    EffectItemMediaFile::setMediaAccess({});
    EffectItemMaskSelect::setRenderer({});
}

} // namespace Effect
