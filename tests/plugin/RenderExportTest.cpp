// A scene exported to AVI through the real video render workers reads back frame-exact,
// the same byte for byte on one worker and on several.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "AviTestReader.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/StringHelper.h"
#include "plugin/AviFileSaveFile.h"
#include "plugin/RenderFrameSource.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerPool.h"
#include "support/GuiApplication.h"

namespace {

using RenderExportTest = RenderTest::RenderGpuTest;

// The same frames through renderVideoFrame alone: the export renders them one by one on
// its cache's worker, converted and read back on the render worker.
class OneByOneSource : public Plugin::OutputFrameSource {
public:
    explicit OneByOneSource(std::shared_ptr<Plugin::OutputFrameSource> source)
        : source_(std::move(source))
    {
    }
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha) override
    {
        return source_->renderVideoFrame(frame, format, alpha);
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) override
    {
        return source_->renderAudioFrame(frame, formatTag);
    }

private:
    std::shared_ptr<Plugin::OutputFrameSource> source_;
};

TEST_F(RenderExportTest, SceneExportsThroughTheRenderWorkersFrameExact)
{
    constexpr int width = 64, height = 36, frames = 10;
    auto& h = harness(width, height);
    h.change([](Edit::Scene& scene) { scene.background = { 0.0f, 0.0f, 1.0f, 1.0f }; });
    // A red picture in the middle for frames 0 to 4; afterwards only the blue background.
    h.addImage(0, 0, 4, h.solidImage("red", 32, 18, 255, 0, 0));

    Plugin::OutputFile::SceneFormat format;
    format.width = width;
    format.height = height;
    format.lastFrame = frames - 1;
    auto audio = [](int32_t frame, uint32_t) {
        auto block = std::make_shared<Media::RawAudioBuffer>();
        block->samples = 1470;
        block->blockAlign = 4;
        block->bytes.allocRounded(1470 * 4, 64);
        for (uint32_t i = 0; i < 1470 * 2; ++i) {
            int16_t value = int16_t(frame * 1470 * 2 + int32_t(i));
            std::memcpy(block->bytes.data() + i * 2, &value, 2);
        }
        return block;
    };
    auto source = std::make_shared<Plugin::RenderFrameSource>(
        h.worker(), [] { return 0; }, audio);
    Plugin::OutputFile::Caches caches;
    TestSupport::TempFolder folder("vetrel2-render-export");
    std::string path = folder.file("scene.avi");
    Plugin::AviFileSaveFile file(System::toWide(path), format, source, caches, L"RGB24bit", L"PCM16bit");
    file.setVideoBufferSize(4);
    ASSERT_TRUE(file.save());

    TestSupport::AviTestReader avi(TestSupport::readFile(path));
    ASSERT_TRUE(avi.ok());
    auto video = avi.streamChunks("00db");
    auto sound = avi.streamChunks("01wb");
    ASSERT_EQ(video.size(), size_t(frames));
    ASSERT_EQ(sound.size(), size_t(frames));
    for (int f = 0; f < frames; ++f) {
        std::string expected(size_t(width) * 3 * height, '\0');
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool red = f <= 4 && x >= 16 && x < 48 && y >= 9 && y < 27;
                size_t at = (size_t(height - 1 - y) * width + size_t(x)) * 3; // rows bottom-up, B G R
                expected[at] = red ? 0 : char(255);
                expected[at + 2] = red ? char(255) : 0;
            }
        EXPECT_EQ(avi.data(*video[size_t(f)]), expected) << "frame " << f;
        std::string samples = avi.data(*sound[size_t(f)]);
        ASSERT_EQ(samples.size(), 1470u * 4);
        int16_t first;
        std::memcpy(&first, samples.data(), 2);
        EXPECT_EQ(first, int16_t(f * 1470 * 2)) << "audio of frame " << f;
    }
}

TEST_F(RenderExportTest, FramesInFlightWriteTheSameFileAsOneFrameAtATime)
{
    // Overlapping pictures that come and go, scaled (sampled between pixels), see-through
    // and moved, so every frame differs from its neighbours and a frame written in the
    // wrong order or from the wrong render would show.
    constexpr int width = 160, height = 90, frames = 12;
    auto& h = harness(width, height);
    h.change([](Edit::Scene& scene) { scene.background = { 0.2f, 0.3f, 0.6f, 1.0f }; });
    auto red = h.addImage(0, 0, 7, h.solidImage("red", 30, 20, 255, 0, 0));
    RenderTest::RenderHarness::set(RenderTest::RenderHarness::outputOf(*red).zoom, 170);
    auto green = h.addImage(1, 3, 10, h.solidImage("green", 24, 24, 0, 200, 40, 160));
    RenderTest::RenderHarness::set(RenderTest::RenderHarness::outputOf(*green).x, 17.5);
    RenderTest::RenderHarness::set(RenderTest::RenderHarness::outputOf(*green).zoom, 66.6);
    h.addImage(2, 9, 11, h.solidImage("white", 8, 8, 255, 255, 255));

    Plugin::OutputFile::SceneFormat format;
    format.width = width;
    format.height = height;
    format.lastFrame = frames - 1;
    auto source = std::make_shared<Plugin::RenderFrameSource>(h.worker(), [] { return 0; });
    auto oneByOne = std::make_shared<OneByOneSource>(source);
    // Frames side by side on four render workers, each with its own GL context.
    Render::RenderWorkerPool pool(h.worker(), h.worker().settings(), 4);
    auto onFourWorkers = std::make_shared<Plugin::RenderFrameSource>(pool, [] { return 0; });
    Plugin::OutputFile::Caches caches;
    TestSupport::TempFolder folder("vetrel2-render-export");
    struct Case {
        const wchar_t* videoType;
        int32_t rangeStart, rangeEnd;
    };
    // The first way is the reference: one frame at a time, read back on the render worker.
    struct Way {
        std::shared_ptr<Plugin::OutputFrameSource> source;
        int32_t inFlight;
    };
    const Way ways[] = { { oneByOne, 1 }, { source, 1 }, { source, Plugin::AviFileSaveFile::defaultFramesInFlight },
        { source, 12 }, { onFourWorkers, 1 }, { onFourWorkers, 12 } };
    for (const Case& c : { Case { L"RGB24bit", -1, -1 }, Case { L"RGBA32bit", -1, -1 }, Case { L"YUY2", 2, 9 } }) {
        format.rangeStart = c.rangeStart;
        format.rangeEnd = c.rangeEnd;
        std::vector<std::string> files;
        for (const Way& way : ways) {
            const std::string path = folder.file("scene" + std::to_string(files.size()) + ".avi");
            Plugin::AviFileSaveFile file(System::toWide(path), format, way.source, caches, c.videoType, L"PCM16bit");
            file.setFramesInFlight(way.inFlight);
            ASSERT_TRUE(file.save());
            files.push_back(TestSupport::readFile(path));
        }
        TestSupport::AviTestReader avi(files[0]);
        ASSERT_TRUE(avi.ok());
        const int32_t written = c.rangeStart < 0 ? frames : c.rangeEnd - c.rangeStart + 1;
        EXPECT_EQ(avi.streamChunks("00db").size(), size_t(written)) << System::toNarrow(c.videoType);
        for (size_t i = 1; i < files.size(); ++i)
            EXPECT_TRUE(files[0] == files[i]) << System::toNarrow(c.videoType) << ": way " << i << " differs";
    }
}

TEST_F(RenderExportTest, RequestedFrameThatCannotRenderComesBackEmpty)
{
    auto& h = harness(32, 18);
    h.addImage(0, 0, 4, h.solidImage("red", 8, 8, 255, 0, 0));
    struct Case {
        int32_t scene; // 7 does not exist: the walk fails
        Media::PixelFormat format;
        bool rendered;
    };
    for (const Case& c :
        { Case { 0, Media::PixelFormat::bgrx8Unorm, true }, Case { 7, Media::PixelFormat::bgrx8Unorm, false },
            Case { 0, Media::PixelFormat::bgr8Bitmap, true }, Case { 7, Media::PixelFormat::bgr8Bitmap, false },
            Case { 0, Media::PixelFormat::yuy2, true }, Case { 7, Media::PixelFormat::yuy2, false } }) {
        Plugin::RenderFrameSource source(h.worker(), [&c] { return c.scene; });
        std::promise<std::shared_ptr<Media::ImageBuffer>> delivered;
        auto image = delivered.get_future();
        int calls = 0;
        source.requestVideoFrame(0, c.format, false, [&](std::shared_ptr<Media::ImageBuffer> frame) {
            ++calls;
            delivered.set_value(std::move(frame));
        });
        ASSERT_EQ(image.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "scene " << c.scene;
        const auto frame = image.get();
        EXPECT_EQ(frame != nullptr, c.rendered) << "scene " << c.scene;
        if (frame) {
            EXPECT_EQ(frame->width, 32u);
            EXPECT_EQ(frame->format, c.format);
        }
        h.worker().walkingThread().flush();
        h.worker().objectWorker().flush();
        EXPECT_EQ(calls, 1);
        // The failed walk is still reported on the main thread, as every render failure is.
        if (!c.rendered) {
            EXPECT_ANY_THROW(TestSupport::runMainLoop());
        }
    }
}

} // namespace
