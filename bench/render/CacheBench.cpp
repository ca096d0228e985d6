// Cost of a cache hit, and of reading one frame of audio out of cached one-second blocks
// at another rate and speed.
#include <benchmark/benchmark.h>

#include "foundation/IniFile.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "render/AudioCache.h"
#include "render/ImageCache.h"
#include "render/MediaSources.h"
#include "render/SizedCacheProbe.h"

namespace {

// One minute of 44.1 kHz stereo made up on request.
class ToneAccess : public Cache::InputAccess {
public:
    // The path is ignored: every name gives the same tone, and a kind other than audio gives null.
    std::shared_ptr<File> getInputFile(const std::wstring&, int kind) override
    {
        if (kind != kindAudio)
            return nullptr;
        Info info;
        info.flags = Info::flagAudio;
        info.sampleRate = 44100;
        info.audioSampleCount = 60 * 44100;
        return std::make_shared<Tone>(info);
    }
    void clearFileCache() override { }

private:
    class Tone : public File {
    public:
        explicit Tone(Info info)
            : File(std::move(info))
        {
        }
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t) override { return nullptr; }
        // Block n holds second n of the tone, so blocks 0 to 59 make up the 2646000 samples
        // announced in getInputFile. An index outside that range gives null.
        std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) override
        {
            if (block < 0 || block >= 60)
                return nullptr;
            auto buffer = std::make_shared<Media::AudioBlockBuffer>();
            buffer->resize(44100, 2);
            // A ramp from 0 to 0.99 that repeats every 100 samples, 441 times a second, the same
            // in both channels.
            for (int i = 0; i < 44100; ++i)
                buffer->left()[i] = buffer->right()[i] = float(i % 100) / 100.0f;
            return buffer;
        }
        int32_t timeToFrame(double) override { return 0; }
    };
};

void imageCacheHit(benchmark::State& state)
{
    // No input access is given, because every path asked for below is stored in the cache
    // beforehand.
    Cache::MediaSources sources(nullptr);
    System::IniFile settings;
    Cache::ImageCache cache(sources, settings);
    for (int i = 0; i < 1000; ++i)
        Cache::SizedCacheProbe::preloadCache(cache).store(
            Cache::ImageCacheKey(L"/media/sequence/shot" + std::to_wstring(i) + L".png", 0),
            std::make_shared<Media::ImageBuffer>(), 1);
    int i = 0;
    for (auto _ : state) {
        // Goes round the 1000 stored paths, which must be spelled exactly as in the loop above to
        // hit. Building the path string is part of the measured time.
        auto image = cache.getImage(L"/media/sequence/shot" + std::to_wstring(i++ % 1000) + L".png");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(imageCacheHit);

// One 30 fps frame of output at 48 kHz from 44.1 kHz blocks; the argument is the speed in percent.
void readAudioFrame(benchmark::State& state)
{
    Cache::MediaSources sources(std::make_shared<ToneAccess>());
    System::IniFile settings;
    Cache::AudioCache cache(sources, settings);
    const double speed = double(state.range(0)) / 100.0;
    int64_t position = 0;
    for (auto _ : state) {
        // 1600 samples at 48000 a second are one frame at 30 fps.
        auto block = cache.readAudio(L"tone.wav", 0, { position, 48000 }, 1600, 0.0, speed);
        benchmark::DoNotOptimize(block);
        // Moves on by the samples just read and returns to 0 at 960000, which is 20 s, so the same
        // 600 positions repeat however many iterations run.
        position = (position + 1600) % (48000 * 20);
    }
    // Counts output samples, so the reported item rate is samples delivered per second at each
    // speed.
    state.SetItemsProcessed(state.iterations() * 1600);
}
// Percentages become factors of 1.0, 0.5, 2.0 and -1.0, the last being a negative speed.
BENCHMARK(readAudioFrame)->Arg(100)->Arg(50)->Arg(200)->Arg(-100);

} // namespace
