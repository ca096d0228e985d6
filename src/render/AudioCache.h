// Cache::AudioCache: one-second blocks of decoded sound of audio files and scenes, and
// the reads that turn them into blocks at the output rate, offset and speed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/CacheKey.h"
#include "render/SizedCache.h"

namespace Media {
class AudioBlockBuffer;
}

namespace Cache {

class MediaSources;

class AudioCache : public SizedCache<AudioCacheKey, Media::AudioBlockBuffer> {
public:
    static constexpr int defaultSize = 64; // MB

    // A sample index at the output rate.
    struct SamplePosition {
        int64_t sample = 0;
        uint32_t rate = 0;
    };

    // Loads "AudioCacheSize" of section "Cache" from settings and writes it back when it goes.
    AudioCache(MediaSources& sources, System::IniFile& settings);
    ~AudioCache();

    // count stereo samples of the source from position on: offset (seconds of source
    // time) is added to the source position and speed scales source time (negative
    // plays backwards). Samples past what the source delivers are 0. Empty when the
    // source's sample rate cannot be found (no file, no scene).
    std::shared_ptr<Media::AudioBlockBuffer> readAudio(
        const std::wstring& file, int track, SamplePosition position, int count, double offset, double speed);
    // Queues the blocks readAudio will need for the same arguments; for a scene, asks for
    // the render of each block that is not cached (also when another render of it is
    // under way: a scene block is read without waiting, after its render was delivered).
    void preloadAudio(
        const std::wstring& file, int track, SamplePosition position, int count, double offset, double speed);

    // One block of a file (not a scene), read on the cache's worker when it is not cached,
    // waiting for it; empty when the file or the block cannot be read.
    std::shared_ptr<Media::AudioBlockBuffer> getFileBlock(const AudioCacheKey& key);

    // Drops every scene block.
    void clearSceneEntries();
    void clear() { store_.clear(); }

    // Bytes a block costs against the budget: 4 bytes per sample and channel.
    static uint64_t entrySize(const Media::AudioBlockBuffer& block);

private:
    class SourceCursor;

    // The sample rate of a file or scene name; 0 when it has none.
    uint32_t getSourceRate(const std::wstring& name) const;
    // One block for a read: never marks a scene block pending nor waits for one. Empty when
    // missing or silent.
    std::shared_ptr<Media::AudioBlockBuffer> readBlock(const std::wstring& name, int32_t block);
    Store::Loader fileLoader(const AudioCacheKey& key);

    MediaSources& sources_;
};

} // namespace Cache
