// Movie and sound files reach the media caches through the input service as the render
// pipeline asks for them: a frame by time from the image cache, samples by position
// from the audio cache.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/AudioCache.h"
#include "render/ImageCache.h"
#include "render/MediaSources.h"
#include "render/ScratchBufferSet.h"

namespace {

std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + name); }

struct Caches {
    Caches()
        : service(store, {})
        , sources(std::make_shared<Plugin::InputServiceAccess>(service))
        , images(sources, settings)
        , sounds(sources, settings)
    {
        service.updateExtTypeList();
    }
    System::ScratchBufferSet scratch;
    System::IniFile store;
    System::IniFile settings;
    Plugin::InputService service;
    Cache::MediaSources sources;
    Cache::ImageCache images;
    Cache::AudioCache sounds;
};

} // namespace

TEST(MediaCaches, MovieFramesByTime)
{
    Caches caches;
    // 10 frames per second: time t shows frame round(10 t).
    for (const double time : { 0.0, 0.5, 1.1, 0.3, 0.04, 0.26 }) {
        const auto image = caches.images.getVideoFrame(fixture("mjpeg.avi"), 0, time);
        ASSERT_TRUE(image) << time;
        const int shown = int(std::lround((image->row(8)[0] - 16) / 16.0));
        EXPECT_EQ(shown, int(std::lround(time * 10))) << time;
    }
}

TEST(MediaCaches, SoundSamplesByPosition)
{
    Caches caches;
    for (const char* name : { "pcm16.wav", "mjpeg.avi" }) {
        SCOPED_TRACE(name);
        // 300 samples across the first one-second block boundary, at the file's own rate.
        const auto block = caches.sounds.readAudio(fixture(name), 0, { 850, 1000 }, 300, 0, 1);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->samples(), 300);
        int wrong = 0;
        for (int i = 0; i < 300; ++i)
            wrong += std::abs(block->left()[i] - float((850 + i) % 200 - 100) / 128.0f) > 1e-6f;
        EXPECT_EQ(wrong, 0);
    }
}
