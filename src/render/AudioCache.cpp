// Cache::AudioCache.
#include "render/AudioCache.h"

#include <algorithm>

#include "foundation/AudioSourcePosition.h"
#include "media/AudioBlockBuffer.h"
#include "render/CacheName.h"
#include "render/MediaSources.h"

namespace Cache {

// Walks the source sample by sample across its one-second blocks. A block holds rate
// samples per channel; a shorter one reads as 0 past its end. The next block is fetched
// only when a sample of it is read.
class AudioCache::SourceCursor {
public:
    SourceCursor(AudioCache& cache, const std::wstring& name, uint32_t rate, int32_t block, int64_t index)
        : cache_(cache)
        , name_(name)
        , rate_(rate)
        , block_(block)
        , index_(index)
    {
        if (!beforeStart())
            load();
    }

    // Before the source's start there is silence to play; from its start a block is needed.
    bool valid() const { return beforeStart() || buffer_ != nullptr; }

    // The current sample of both channels; false when its block cannot be had.
    bool read(float& left, float& right)
    {
        if (index_ >= rate_) {
            ++block_;
            index_ = 0;
        }
        if (beforeStart()) {
            left = right = 0.0f;
            return true;
        }
        if (loaded_ != block_)
            load();
        if (!buffer_)
            return false;
        if (index_ < buffer_->samples()) {
            left = buffer_->left()[index_];
            right = buffer_->right()[index_];
        } else {
            left = right = 0.0f;
        }
        return true;
    }
    void advance() { ++index_; }

private:
    // A position without an offset may lie before the source (a negative sample).
    bool beforeStart() const { return block_ < 0 || index_ < 0; }
    void load()
    {
        buffer_ = cache_.readBlock(name_, block_);
        loaded_ = block_;
    }

    AudioCache& cache_;
    const std::wstring& name_;
    int64_t rate_;
    int32_t block_;
    int64_t index_;
    int32_t loaded_ = -1; // the block buffer_ holds
    std::shared_ptr<Media::AudioBlockBuffer> buffer_;
};

AudioCache::AudioCache(MediaSources& sources, System::IniFile& settings)
    : SizedCache(settings, "AudioCacheSize", defaultSize)
    , sources_(sources)
{
}

AudioCache::~AudioCache() { store_.stopWorker(); }

uint64_t AudioCache::entrySize(const Media::AudioBlockBuffer& block)
{
    return uint64_t(block.channels()) * uint64_t(std::max(0, block.samples())) * 4;
}

uint32_t AudioCache::getSourceRate(const std::wstring& name) const
{
    if (isSceneName(name)) {
        const int64_t id = parseSceneName(name);
        auto scenes = sources_.sceneSource();
        if (id == 0 || !scenes)
            return 0;
        auto scene = scenes->findScene(id);
        return scene ? uint32_t(std::max(0, scene->audioRate)) : 0;
    }
    auto file = sources_.getInputFile(name, InputAccess::kindAudio);
    return file ? uint32_t(std::max(0, file->info().sampleRate)) : 0;
}

AudioCache::Store::Loader AudioCache::fileLoader(const AudioCacheKey& key)
{
    return [this, key] {
        auto file = sources_.getInputFile(key.name, InputAccess::kindAudio);
        if (!file)
            return;
        if (auto block = file->readAudio(key.index))
            store_.store(key, block, entrySize(*block));
    };
}

std::shared_ptr<Media::AudioBlockBuffer> AudioCache::getFileBlock(const AudioCacheKey& key)
{
    if (isSceneName(key.name))
        return {};
    return store_.get(key, fileLoader(key));
}

std::shared_ptr<Media::AudioBlockBuffer> AudioCache::readBlock(const std::wstring& name, int32_t block)
{
    const AudioCacheKey key(name, block);
    // A scene block comes only from a render that a preload started, delivered before
    // the worker that asked reads it; the read never waits (see ImageCache::getVideoFrame).
    auto buffer = isSceneName(name) ? store_.find(key) : store_.get(key, fileLoader(key));
    if (!buffer || buffer->samples() <= 0)
        return {};
    return buffer;
}

std::shared_ptr<Media::AudioBlockBuffer> AudioCache::readAudio(
    const std::wstring& file, int track, SamplePosition position, int count, double offset, double speed)
{
    const std::wstring name = makeMultiTrackFileName(file, track);
    const uint32_t sourceRate = getSourceRate(name);
    if (sourceRate == 0 || position.rate == 0)
        return {};

    count = std::max(0, count);
    auto out = std::make_shared<Media::AudioBlockBuffer>();
    out->resize(count, 2);
    out->clear();

    const AudioSourcePosition at(position.sample, position.rate, sourceRate, offset, speed);
    SourceCursor cursor(*this, name, sourceRate, at.seconds, at.sampleInSecond);
    if (!cursor.valid() || at.effectiveRate == 0)
        return out;

    float* left = out->left();
    float* right = out->right();
    const int64_t outputRate = at.outputRate;
    const int64_t step = at.effectiveRate;
    int written = 0;

    if (step == outputRate) {
        for (; written < count && cursor.read(left[written], right[written]); ++written)
            cursor.advance();
    } else if (step < outputRate) {
        // Stretch: linear interpolation between the current and the next source sample;
        // b counts down in steps of the source rate and wraps by the output rate.
        float cl = 0, cr = 0, el = 0, er = 0;
        cursor.read(cl, cr);
        cursor.advance();
        bool haveNext = cursor.read(el, er);
        int64_t b = outputRate - at.fraction;
        for (; written < count && haveNext; ++written) {
            const float w = float(double(b) / double(outputRate));
            left[written] = (cl - el) * w + el;
            right[written] = (cr - er) * w + er;
            b -= step;
            if (b < 1) {
                b += outputRate;
                cl = el;
                cr = er;
                cursor.advance();
                haveNext = cursor.read(el, er);
            }
        }
    } else {
        // Squeeze: each output sample averages step units, each source sample gives
        // outputRate units; b counts the units left in the current source sample.
        int64_t b = outputRate - at.fraction;
        bool sourceLeft = true;
        for (; written < count; ++written) {
            int64_t need = step;
            float sumLeft = 0, sumRight = 0;
            while (need > 0) {
                float l = 0, r = 0;
                if (!cursor.read(l, r)) {
                    sourceLeft = false;
                    break;
                }
                const int64_t m = std::min(need, b);
                const float w = m == step ? 1.0f : float(double(m) / double(step));
                sumLeft += l * w;
                sumRight += r * w;
                need -= m;
                if (m == b) {
                    cursor.advance();
                    b = outputRate;
                } else {
                    b -= m;
                }
            }
            if (!sourceLeft)
                break;
            left[written] = sumLeft;
            right[written] = sumRight;
        }
    }

    // Backwards play reverses what was read; samples past a missing block stay 0.
    if (at.reverse) {
        std::reverse(left, left + written);
        std::reverse(right, right + written);
    }
    return out;
}

void AudioCache::preloadAudio(
    const std::wstring& file, int track, SamplePosition position, int count, double offset, double speed)
{
    const std::wstring name = makeMultiTrackFileName(file, track);
    const uint32_t sourceRate = getSourceRate(name);
    if (sourceRate == 0 || position.rate == 0)
        return;
    const AudioSourcePosition first(position.sample, position.rate, sourceRate, offset, speed);
    const AudioSourcePosition last(position.sample + std::max(0, count), position.rate, sourceRate, offset, speed);
    // Blocks before the source's start do not exist.
    const int32_t firstBlock = std::max(0, first.seconds);

    if (!isSceneName(name)) {
        for (int32_t block = firstBlock; block <= last.seconds; ++block) {
            const AudioCacheKey key(name, block);
            store_.preload(key, fileLoader(key));
        }
        return;
    }
    const int64_t id = parseSceneName(name);
    for (int32_t block = firstBlock; block <= last.seconds; ++block) {
        auto claim = store_.claimOwn(AudioCacheKey(name, block));
        auto scenes = sources_.sceneSource();
        if (!claim.producer || !scenes)
            continue;
        // A render that is dropped without calling back fails the key with the callback.
        scenes->createSceneAudioBlock(
            id, block, [producer = claim.producer](std::shared_ptr<Media::AudioBlockBuffer> b) {
                producer->store(b, b ? entrySize(*b) : 0);
            });
    }
}

void AudioCache::clearSceneEntries()
{
    store_.clearIf([](const AudioCacheKey& key) { return isSceneName(key.name); });
}

} // namespace Cache
