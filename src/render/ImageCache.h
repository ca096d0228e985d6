// Cache::ImageCache: decoded pictures of image files, video frames and scene frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/CacheKey.h"
#include "render/SizedCache.h"

namespace Media {
class ImageBuffer;
}

namespace Cache {

class MediaSources;

class ImageCache : public SizedCache<ImageCacheKey, Media::ImageBuffer> {
public:
    static constexpr int defaultSize = 768; // MB

    // Loads "ImageCacheSize" of section "Cache" from settings and writes it back when it goes.
    ImageCache(MediaSources& sources, System::IniFile& settings);
    ~ImageCache();

    // Frame 0 of an image file; empty when it cannot be read.
    std::shared_ptr<Media::ImageBuffer> getImage(const std::wstring& file);
    void preloadImage(const std::wstring& file);

    // The picture of a video file, image sequence or scene at time (seconds). A scene frame
    // is there once a preload's render delivered it; otherwise empty, without waiting.
    std::shared_ptr<Media::ImageBuffer> getVideoFrame(const std::wstring& file, int track, double time);
    // Queues the decode of that picture, or for a scene asks for the render of the frame
    // unless it is cached (also when another render of it is under way).
    void preloadVideoFrame(const std::wstring& file, int track, double time);

    // Drops every scene frame.
    void clearSceneEntries();
    void clear() { store_.clear(); }

    // Bytes an image costs against the budget: its pixel storage.
    static uint64_t entrySize(const Media::ImageBuffer& image);

private:
    // Scene id and frame of a scene picture at time; false when the scene does not exist.
    bool findSceneFrame(const std::wstring& name, double time, int64_t& id, int32_t& frame) const;
    Store::Loader fileLoader(const ImageCacheKey& key);

    MediaSources& sources_;
};

} // namespace Cache
