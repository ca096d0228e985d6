// Movie and sound files reach the media caches through the input service as the render
// pipeline asks for them: a frame by time from the image cache, samples by position
// from the audio cache.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/AudioCache.h"
#include "render/ImageCache.h"
#include "render/MediaSources.h"
#include "render/ScratchBufferSet.h"
#include "support/TempFolder.h"

namespace {

std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + name); }

struct Caches {
    explicit Caches(Plugin::InputServiceAccess::Tell tell = {})
        : service(store, {})
        , sources(std::make_shared<Plugin::InputServiceAccess>(service, std::move(tell)))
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

// A media file that cannot be read is told to the user once, however many frames and
// blocks the render asks of it; the text names the file. Files that read well tell nothing.
TEST(MediaCaches, UnreadableFileIsToldOnce)
{
    TestSupport::TempFolder folder("vetrel2-unreadable");
    const std::string good = TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/media/mjpeg.avi");
    // mjpeg.avi with frame 3's bytes wiped: it opens, but that frame does not decode.
    std::string damaged = good;
    const size_t movi = damaged.find("movi");
    size_t frame = movi + 4;
    for (int f = 0; f < 3;) {
        uint32_t size = 0;
        std::memcpy(&size, damaged.data() + frame + 4, 4);
        f += damaged.compare(frame, 2, "00") == 0;
        frame += 8 + size + (size & 1);
    }
    while (damaged.compare(frame, 2, "00") != 0) {
        uint32_t size = 0;
        std::memcpy(&size, damaged.data() + frame + 4, 4);
        frame += 8 + size + (size & 1);
    }
    uint32_t frameSize = 0;
    std::memcpy(&frameSize, damaged.data() + frame + 4, 4);
    std::memset(damaged.data() + frame + 8, 0, frameSize);

    std::mutex mutex;
    std::vector<std::wstring> told;
    Caches caches([&](const std::wstring& text) {
        std::lock_guard lock(mutex);
        told.push_back(text);
    });
    const struct {
        const char* name;
        std::string bytes;
        bool still, sound;
        bool unreadable;
    } cases[] = {
        { "broken.avi", "RIFF\x10\0\0\0AVI LIST\0\0\0\0", false, false, true },
        { "broken.wav", "RIFF\x04\0\0\0WAVE", false, true, true },
        { "broken.png", "not a picture", true, false, true },
        { "missing.png", "", true, false, true },
        { "frame-damaged.avi", damaged, false, false, true },
        { "good.avi", good, false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = System::toWide(c.bytes.empty() ? folder.file(c.name) : folder.write(c.name, c.bytes));
        const size_t before = told.size();
        for (int repeat = 0; repeat < 3; ++repeat)
            for (const double time : { 0.0, 0.3, 0.5 }) {
                if (c.still)
                    caches.images.getImage(path);
                else if (c.sound)
                    caches.sounds.readAudio(path, 0, { int64_t(time * 1000), 1000 }, 300, 0, 1);
                else
                    caches.images.getVideoFrame(path, 0, time);
            }
        // Stills load on the cache's worker: the message may come from there a moment later.
        const auto count = [&] {
            std::lock_guard lock(mutex);
            return told.size() - before;
        };
        for (int wait = 0; wait < 100 && count() < (c.unreadable ? 1u : 0u); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock(mutex);
        ASSERT_EQ(told.size() - before, c.unreadable ? 1u : 0u);
        if (c.unreadable) {
            EXPECT_EQ(told.back().rfind(L"ファイルの読み込みに失敗しました\n" + path + L"\n\n", 0), 0u)
                << System::toNarrow(told.back());
        }
    }
}
