// Cache::WaveformCache.
#include "render/WaveformCache.h"

#include <cmath>
#include <limits>

#include "media/AudioBlockBuffer.h"
#include "media/WaveformBuffer.h"
#include "render/AudioCache.h"
#include "render/CacheName.h"
#include "render/MediaSources.h"

namespace Cache {

WaveformCache::WaveformCache(MediaSources& sources, AudioCache& audioCache, System::IniFile& settings)
    : SizedCache(settings, "WaveformCacheSize", defaultSize, workerBound)
    , sources_(sources)
    , audioCache_(audioCache)
{
}

// The worker stops before the members its builds use go.
WaveformCache::~WaveformCache() { stop(); }

void WaveformCache::setBuildStop(BuildStop stop)
{
    std::lock_guard lock(hooksMutex_);
    buildStop_ = std::move(stop);
}

void WaveformCache::setReadyNotice(ReadyNotice notice)
{
    std::lock_guard lock(hooksMutex_);
    readyNotice_ = std::move(notice);
}

std::shared_ptr<Media::WaveformBuffer> WaveformCache::requestWaveform(const std::wstring& file, int track)
{
    const WaveformCacheKey key(makeMultiTrackFileName(file, track), 0);
    if (auto found = store_.find(key))
        return found;
    std::lock_guard lock(requestMutex_);
    // Only requests post to this worker, so below the bound the post finds room at once.
    if (store_.queuedLoads() < size_t(workerBound))
        store_.preload(key, [this, key] { build(key); });
    return {};
}

bool WaveformCache::shouldStop()
{
    BuildStop stop;
    {
        std::lock_guard lock(hooksMutex_);
        stop = buildStop_;
    }
    // The outside check may take a while: the cache's own state is read after it.
    const bool stopped = stop && stop();
    return stopped || !store_.isWorkerRunning() || busy_.load();
}

void WaveformCache::build(const WaveformCacheKey& key)
{
    // Giving up stores nothing: the pending key then completes as failed, and a later
    // request queues the build again.
    if (shouldStop())
        return;
    auto file = sources_.getInputFile(key.name, InputAccess::kindAudio);
    if (!file || shouldStop())
        return;
    const auto& info = file->info();
    // A file without a rate or with a negative length has no seconds to summarise.
    if (info.sampleRate <= 0 || info.audioSampleCount < 0)
        return;
    const double seconds = std::ceil(double(info.audioSampleCount) / double(info.sampleRate));
    if (seconds > double(std::numeric_limits<int32_t>::max() / Media::WaveformBuffer::bytesPerBlock))
        return;
    const auto count = int32_t(seconds);
    auto summary = std::make_shared<Media::WaveformBuffer>(uint32_t(count));
    for (int32_t s = 0; s < count; ++s) {
        // Read through the audio cache, so the blocks are there when the file is played.
        auto block = audioCache_.getFileBlock(AudioCacheKey(key.name, s));
        summary->summarizeBlock(block.get(), s);
        if (shouldStop())
            return;
    }
    const uint64_t bytes = summary->byteSize();
    store_.store(key, std::move(summary), bytes);
    ReadyNotice notice;
    {
        std::lock_guard lock(hooksMutex_);
        notice = readyNotice_;
    }
    if (notice)
        notice();
}

void WaveformCache::drain()
{
    busy_ = true;
    store_.flushWorker();
    busy_ = stopped_.load();
}

void WaveformCache::clear()
{
    busy_ = true;
    store_.clear();
    busy_ = stopped_.load();
}

void WaveformCache::stop()
{
    stopped_ = true;
    busy_ = true;
    store_.stopWorker();
}

} // namespace Cache
