// A movie object on the timeline renders, through the real reader, caches and render
// workers, the frame of the file its play position and speed select.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

#include "AviTestReader.h"
#include "builtin/input/AudioFileInput.h"
#include "builtin/input/MovieFileInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "effect/output/MovieOutput.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "plugin/AviFileSaveFile.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "plugin/RenderFrameSource.h"
#include "render/CacheService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderHarness.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using TestSupport::Rgba;

constexpr int lastFrame = 11; // the fixtures' 12 frames at 10 per second: 1.2 s of media

std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + name); }

class MovieObjectRenderTest : public RenderTest::RenderGpuTest {
protected:
    // A scene of the fixtures' size and rate with the input service's real readers.
    RenderTest::RenderHarness& movieHarness()
    {
        service_ = std::make_unique<Plugin::InputService>(store_, Plugin::InputService::Hooks {});
        service_->updateExtTypeList();
        harness_ = std::make_unique<RenderTest::RenderHarness>(
            32, 16, std::make_shared<Plugin::InputServiceAccess>(*service_));
        harness_->change([](Edit::Scene& scene) {
            scene.videoRate = 10;
            scene.videoScale = 1;
        });
        return *harness_;
    }
    void TearDown() override
    {
        RenderTest::RenderGpuTest::TearDown();
        service_.reset(); // after the caches, which hold its files
    }

    System::IniFile store_;
    std::unique_ptr<Plugin::InputService> service_;
};

// The fixture frame a rendered picture shows: every pixel of frame N is grey 16 N.
::testing::AssertionResult showsFrame(const RenderTest::Frame& frame, int expected)
{
    const float grey = float(16 * expected) / 255.0f;
    return TestSupport::imageMatches("movie-" + std::to_string(frame.frame) + "-shows-" + std::to_string(expected),
        frame, TestSupport::uniform(Rgba { grey, grey, grey, 1.0f }), RenderTest::RenderHarness::frameTolerance);
}

TEST_F(MovieObjectRenderTest, FramesFollowSpeedDirectionAndLoop)
{
    struct Case {
        const char* name;
        double speed;
        bool loop;
        std::function<int(int)> shown; // fixture frame at timeline frame f
    };
    const Case cases[] = {
        { "normal", 100, false, [](int f) { return std::min(f, lastFrame); } },
        // Past the end the last picture holds.
        { "double", 200, false, [](int f) { return std::min(2 * f, lastFrame); } },
        // Backwards from the end of the range; its end time is the last frame's.
        { "reversed", -100, false, [](int f) { return std::max(0, std::min(12 - f, lastFrame)); } },
        { "looping", 100, true, [](int f) { return f % 12; } },
    };
    auto& h = movieHarness();
    // Each case has its own stretch of the timeline.
    int start = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Edit::Object> object;
        std::shared_ptr<Effect::MovieFileInput> input;
        h.change([&](Edit::Scene& scene) {
            object = scene.addObject(0, start, start + 29);
            input = std::make_shared<Effect::MovieFileInput>();
            input->assignFile(fixture("rgb24.avi"));
            input->MovieLoad::loop.value = c.loop;
            object->effects.push_back(input);
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            RenderTest::RenderHarness::set(input->speed, c.speed);
        });
        for (const int f : { 0, 1, 3, 5, 6, 7, 11, 12, 13, 25 })
            EXPECT_TRUE(showsFrame(h.render(start + f), c.shown(f))) << "object frame " << f;
        start += 100;
    }
}

// A YUV movie's picture is converted with the YUV item's range: the fixture's luma
// 16 + 16 N is black to white in the limited range, and a little lighter at the bottom
// and darker at the top in the full one.
TEST_F(MovieObjectRenderTest, TheYuvRangeOfTheItemConvertsThePicture)
{
    struct Case {
        const char* name;
        int range;
        int frame;
        float grey;
    };
    const Case cases[] = {
        { "limited, first frame", 0, 0, 0.0f },
        { "limited, last frame", 0, 11, 176.0f / 219.0f },
        { "full, first frame", 1, 0, 16.0f / 255.0f },
        { "full, last frame", 1, 11, 192.0f / 255.0f },
    };
    auto& h = movieHarness();
    int start = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.change([&](Edit::Scene& scene) {
            auto object = scene.addObject(0, start, start + 11);
            auto input = std::make_shared<Effect::MovieFileInput>();
            input->assignFile(fixture("yuy2.avi"));
            input->yuv.range = c.range;
            object->effects.push_back(input);
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        });
        EXPECT_TRUE(TestSupport::imageMatches(std::string("movie-yuv-") + c.name, h.render(start + c.frame),
            TestSupport::uniform(Rgba { c.grey, c.grey, c.grey, 1.0f }), RenderTest::RenderHarness::frameTolerance));
        start += 100;
    }
}

// A scene with a movie and a sound exported as the program exports it: the frames from
// the video render worker and the mixed sound of every frame from the audio render worker.
// Other programs find a sound packet per frame, and the samples are the file's.
TEST_F(MovieObjectRenderTest, ExportCarriesTheSceneSound)
{
    auto& h = movieHarness();
    h.change([](Edit::Scene& scene) {
        scene.audioRate = 1000; // the fixture's own: 100 samples a frame
        const auto add
            = [&](int layer, std::shared_ptr<Effect::EffectBase> input, std::shared_ptr<Effect::EffectBase> output) {
                  auto object = scene.addObject(layer, 0, lastFrame);
                  for (auto& effect : { input, output }) {
                      Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
                      object->effects.push_back(effect);
                  }
              };
        auto movie = std::make_shared<Effect::MovieFileInput>();
        movie->assignFile(fixture("rgb24.avi"));
        add(0, movie, std::make_shared<Effect::VideoOutput>());
        auto sound = std::make_shared<Effect::AudioFileInput>();
        sound->assignFile(fixture("pcm16.wav"));
        add(1, sound, std::make_shared<Effect::MovieOutput>());
    });
    Render::RenderAudioWorker mixer(h.edit(), [] {});
    const auto sceneId = [] { return 0; };
    auto source = std::make_shared<Plugin::RenderFrameSource>(
        h.worker(), sceneId, Plugin::RenderFrameSource::sceneAudio(mixer, sceneId));
    Plugin::OutputFile::SceneFormat format;
    format.width = 32;
    format.height = 16;
    format.videoRate = 10;
    format.audioRate = 1000;
    format.lastFrame = lastFrame;
    Plugin::OutputFile::Caches caches;
    TestSupport::TempFolder folder("vetrel2-sound-export");
    const std::string path = folder.file("scene.avi");
    Plugin::AviFileSaveFile file(System::toWide(path), format, source, caches, L"RGB24bit", L"PCM16bit");
    ASSERT_TRUE(file.save());

    TestSupport::AviTestReader avi(TestSupport::readFile(path));
    ASSERT_TRUE(avi.ok());
    std::string samples;
    for (const auto* chunk : avi.streamChunks("01wb"))
        samples += avi.data(*chunk);
    ASSERT_EQ(samples.size(), size_t(lastFrame + 1) * 100 * 4);
    int wrong = 0;
    for (size_t n = 0; n < samples.size() / 4; ++n) {
        int16_t left = 0, right = 0;
        std::memcpy(&left, samples.data() + n * 4, 2);
        std::memcpy(&right, samples.data() + n * 4 + 2, 2);
        const int expected = int(n % 200) - 100; // (n mod 200 - 100) / 128, and its negation on the right
        wrong += left != expected * 256 || right != -expected * 256;
    }
    EXPECT_EQ(wrong, 0);

    if (::access("/usr/bin/ffprobe", X_OK) != 0)
        GTEST_SKIP() << "ffprobe not installed (scripts/setup-deps installs it)";
    const std::string out = folder.file("probe.txt");
    TestSupport::ChildProcess probe("/usr/bin/ffprobe",
        { "-v", "error", "-count_packets", "-select_streams", "a:0", "-show_entries",
            "stream=nb_read_packets,channels,sample_rate", "-of", "csv=p=0", path },
        out);
    const auto status = probe.waitFor(std::chrono::seconds(60));
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(TestSupport::readFile(out), "1000,2,12\n");
}

// The sound of a movie or audio object, rendered by the audio render worker, is the
// file's own sound read through the audio cache, sample for sample at the scene's rate.
TEST(MediaObjectAudio, SoundArrivesThroughTheAudioCache)
{
    struct Case {
        const char* file;
        int mediaSamples; // the media's length; silence after it
        std::function<std::shared_ptr<Effect::EffectBase>(const std::wstring&)> makeInput;
    };
    const Case cases[] = {
        { "mjpeg.avi", 1200,
            [](const std::wstring& file) {
                auto input = std::make_shared<Effect::MovieFileInput>();
                input->assignFile(file);
                return std::static_pointer_cast<Effect::EffectBase>(input);
            } },
        { "pcm16.wav", 2500,
            [](const std::wstring& file) {
                auto input = std::make_shared<Effect::AudioFileInput>();
                input->assignFile(file);
                return std::static_pointer_cast<Effect::EffectBase>(input);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        System::IniFile store, settings;
        Plugin::InputService service(store, {});
        service.updateExtTypeList();
        System::Singleton<Cache::CacheService>::Hold caches(
            std::make_shared<Plugin::InputServiceAccess>(service), settings);
        Edit::EditService edit(nullptr, nullptr, nullptr);
        {
            Edit::UpdateSection section(edit);
            auto scene = edit.project.getOrCreateScene(0);
            // The fixture's own rates: 10 frames and 1000 samples per second, 100 samples a frame.
            scene->videoRate = 10;
            scene->videoScale = 1;
            scene->audioRate = 1000;
            edit.setCurrentScene(0);
            auto object = scene->addObject(0, 3, 40);
            const std::vector<std::shared_ptr<Effect::EffectBase>> chain { c.makeInput(fixture(c.file)),
                std::make_shared<Effect::MovieOutput>() };
            for (const auto& effect : chain) {
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
                object->effects.push_back(effect);
            }
            scene->updateLayer();
        }
        Render::RenderAudioWorker worker(edit, [] {});
        const auto render = [&](int frame) {
            auto delivered = std::make_shared<std::promise<std::vector<float>>>();
            auto future = delivered->get_future();
            worker.requestRenderingAudio(
                Render::RenderTaskType::other, 0, frame, [delivered](int, Media::AudioBuffer& buffer) {
                    delivered->set_value(std::vector<float>(buffer.left(), buffer.left() + buffer.samples()));
                });
            EXPECT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready) << frame;
            return future.get();
        };
        // Object frame f plays media samples 100 f on; the sound stops with the media.
        for (const int objectFrame : { 0, 1, 5, 11, 12, 20, 24, 25, 30 }) {
            const auto samples = render(3 + objectFrame);
            ASSERT_EQ(samples.size(), 100u) << objectFrame;
            int wrong = 0;
            for (int i = 0; i < 100; ++i) {
                const int n = objectFrame * 100 + i;
                const float expected = n < c.mediaSamples ? float(n % 200 - 100) / 128.0f : 0.0f;
                wrong += std::abs(samples[size_t(i)] - expected) > 1e-6f;
            }
            EXPECT_EQ(wrong, 0) << "object frame " << objectFrame;
        }
    }
}

} // namespace

namespace {

// The real readers' description reaches the movie input: the picture format the reader
// hands on, and the text of the information command.
TEST(MediaObjectFacts, ThePictureFormatOfTheReaderReachesTheInput)
{
    struct Case {
        const char* file;
        bool yuy2;
        const wchar_t* videoLine;
    };
    const Case cases[] = {
        { "rgb24.avi", false, L"Video: 32 x 16 / 10fps / RGB24bit\n" },
        { "rgb32.avi", false, L"Video: 32 x 16 / 10fps / RGB32bit\n" },
        { "yuy2.avi", true, L"Video: 32 x 16 / 10fps / YUY2\n" },
    };
    System::IniFile store, settings;
    Plugin::InputService service(store, {});
    service.updateExtTypeList();
    System::Singleton<Cache::CacheService>::Hold caches(
        std::make_shared<Plugin::InputServiceAccess>(service), settings);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Effect::MovieFileInput input;
        input.assignFile(fixture(c.file));
        ASSERT_TRUE(input.openMedia());
        EXPECT_EQ(input.isYuy2, c.yuy2);
        EXPECT_FALSE(input.isYc48);
        const std::wstring text = input.makeInformationText();
        EXPECT_EQ(text.rfind(fixture(c.file) + L"\nTotalTime: 00:00:01\n", 0), 0u) << System::toNarrow(text);
        EXPECT_NE(text.find(c.videoLine), std::wstring::npos) << System::toNarrow(text);
    }
}

} // namespace
