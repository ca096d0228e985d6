// Cache::WaveformCache: per audio file and track, the min/max summary of the whole file,
// built on the cache's own worker from the audio cache's blocks while nothing plays or
// is exported, and announced when ready.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "render/CacheKey.h"
#include "render/SizedCache.h"

namespace Media {
class WaveformBuffer;
}

namespace Cache {

class AudioCache;
class MediaSources;

class WaveformCache : public SizedCache<WaveformCacheKey, Media::WaveformBuffer> {
public:
    static constexpr int defaultSize = 64; // MB
    // Builds waiting in the worker's queue; requests beyond it are dropped.
    static constexpr int workerBound = 2;

    // True while builds must give up: playback or an export is running. Installed by the
    // services that play and export, which live in higher layers; read on the worker.
    using BuildStop = std::function<bool()>;
    // Runs on the worker after a summary was stored; the main window's owner installs a
    // post to the main thread.
    using ReadyNotice = std::function<void()>;

    // Loads "WaveformCacheSize" of section "Cache" from settings and writes it back when it goes.
    WaveformCache(MediaSources& sources, AudioCache& audioCache, System::IniFile& settings);
    ~WaveformCache();

    // The summary of the file's track, or empty while it is not built (a build is then
    // queued unless the queue is full). Never waits. A track above 50 throws.
    std::shared_ptr<Media::WaveformBuffer> requestWaveform(const std::wstring& file, int track);

    void setBuildStop(BuildStop stop);
    void setReadyNotice(ReadyNotice notice);

    // Running and queued builds end without storing; the entries stay.
    void drain();
    // Running and queued builds end without storing, then every entry goes.
    void clear();
    // At program end: builds give up and the worker stops; the cache stays busy.
    void stop();

private:
    void build(const WaveformCacheKey& key);
    bool shouldStop();

    MediaSources& sources_;
    AudioCache& audioCache_;

    // Set and cleared on the main thread, read by the build on the worker.
    std::atomic<bool> busy_ { false };
    // After stop the cache stays busy, whatever drains or clears follow.
    std::atomic<bool> stopped_ { false };
    // Makes the queue check and the post one step, so a post never waits for room.
    std::mutex requestMutex_;
    std::mutex hooksMutex_;
    BuildStop buildStop_;
    ReadyNotice readyNotice_;
    friend struct WaveformCacheProbe; // tests wait for the worker's builds to give up
};

} // namespace Cache
