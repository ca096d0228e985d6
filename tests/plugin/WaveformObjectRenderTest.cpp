// An audio waveform object on the timeline draws the sound of its frame, read from a file
// through the audio cache or mixed by the audio render worker from the scene, on the
// real render workers; each picture is checked pixel by pixel against the drawing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/input/AudioFileInput.h"
#include "builtin/input/WaveformInput.h"
#include "builtin/output/AudioOutput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/ReadSection.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/AudioSpectrum.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderHarness.h"

namespace {

using TestSupport::Rgba;

std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + name); }

// The fixtures' mono sound: sample n is (n mod 200 - 100) / 128.
float fixtureSample(int64_t n) { return float(n % 200 - 100) / 128.0f; }

// What the shaders are given.
struct Grid {
    int width, height; // of the picture
    int resX, resY;
    float padX, padY;
    float vol;
};

float valueAt(const std::vector<float>& t, int k) { return k >= 0 && k < int(t.size()) ? t[size_t(k)] : 0.0f; }

// The coverage of a pixel by the drawing rules of the line, bars and mirrored bars.
enum class Shape { line, bars, mirrored };
float coverage(Shape shape, const Grid& g, const std::vector<float>& t, int x, int y)
{
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float cx = float(g.resX) * px / float(g.width);
    const int i = int(std::trunc(cx));
    if (std::abs(cx - float(i) - 0.5f) > g.padX)
        return 0;
    float cy = 0;
    switch (shape) {
    case Shape::line:
        cy = float(g.resY) * py / float(g.height);
        break;
    case Shape::bars:
        cy = float(g.resY) * (float(g.height) - py) / float(g.height);
        break;
    case Shape::mirrored:
        cy = float(g.resY) * std::abs(float(g.height) - 2.0f * py) / float(g.height);
        break;
    }
    const int j = int(std::trunc(cy));
    if (std::abs(cy - float(j) - 0.5f) > g.padY)
        return 0;
    if (shape != Shape::line) {
        const int k = int(std::trunc(float(g.resY) * valueAt(t, i) * g.vol));
        return (shape == Shape::bars ? j < k : k >= j) ? 1.0f : 0.0f;
    }
    const auto level = [&](int k) { return int(std::trunc(float(g.resY) * (valueAt(t, k) * g.vol + 0.5f))); };
    const int before = level(i - 1), l0 = level(i), l1 = level(i + 1), after = level(i + 2);
    if ((l0 <= j && j <= l1 + 1) || (l1 <= j && j <= l0 + 1))
        return 1;
    float a = 0;
    if (before <= j && j <= l0 + 1)
        a = float(j - before) / float(l0 + 1 - before);
    else if (l0 <= j && j <= before + 1)
        a = float(j - before - 1) / float(l0 - before - 1);
    float c = a;
    if (l1 <= j && j <= after + 1)
        c = a + float(j - after - 1) / float(l1 - after - 1);
    else if (after <= j && j <= l1 + 1)
        c = a + float(j - after) / float(l1 + 1 - after);
    return std::clamp(c, 0.0f, 1.0f);
}

::testing::AssertionResult drawnAs(const std::string& name, const RenderTest::Frame& frame, Shape shape,
    const Grid& grid, const std::vector<float>& t, Rgba colour)
{
    // The object is centred on the scene, which is the picture's size.
    return TestSupport::imageMatches(
        name, frame,
        [&](uint32_t x, uint32_t y) {
            const float c = coverage(shape, grid, t, int(x), int(y));
            return Rgba { colour.r * c, colour.g * c, colour.b * c, colour.a * c };
        },
        RenderTest::RenderHarness::frameTolerance);
}

class WaveformObjectRenderTest : public RenderTest::RenderGpuTest {
protected:
    // A scene of width x height at the fixtures' rates: 10 frames and 1000 samples per
    // second, so a frame has 100 samples.
    RenderTest::RenderHarness& waveHarness(int width, int height)
    {
        service_ = std::make_unique<Plugin::InputService>(store_, Plugin::InputService::Hooks {});
        service_->updateExtTypeList();
        harness_ = std::make_unique<RenderTest::RenderHarness>(
            width, height, std::make_shared<Plugin::InputServiceAccess>(*service_));
        harness_->change([](Edit::Scene& scene) {
            scene.videoRate = 10;
            scene.videoScale = 1;
            scene.audioRate = 1000;
        });
        return *harness_;
    }
    void TearDown() override
    {
        Effect::WaveformInput::setSceneAudio({});
        audioWorker_.reset();
        RenderTest::RenderGpuTest::TearDown();
        service_.reset();
    }

    std::shared_ptr<Effect::WaveformInput> addWaveform(int layer, int start, int end, const std::wstring& file,
        int width, int height, const std::function<void(Effect::WaveformInput&)>& set = {})
    {
        auto input = std::make_shared<Effect::WaveformInput>();
        harness_->change([&](Edit::Scene& scene) {
            auto object = scene.addObject(layer, start, end);
            object->effects.push_back(input);
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            if (!file.empty())
                input->assignFile(file);
            RenderTest::RenderHarness::set(input->width, width);
            RenderTest::RenderHarness::set(input->height, height);
            if (set)
                set(*input);
        });
        return input;
    }

    System::IniFile store_;
    std::unique_ptr<Plugin::InputService> service_;
    std::unique_ptr<Render::RenderAudioWorker> audioWorker_;
};

// The mono fixture's samples of a frame as the line shows them: left + right.
std::vector<float> lineValues(int frame)
{
    std::vector<float> t;
    for (int k = 0; k < 100; ++k)
        t.push_back(2 * fixtureSample(100 * frame + k));
    return t;
}

// The band levels of the fixture's samples of a frame, as the bars show them.
std::vector<float> spectrumValues(int frame, int bands)
{
    Media::AudioBlockBuffer block;
    block.resize(100, 2);
    for (int k = 0; k < 100; ++k)
        block.left()[k] = block.right()[k] = fixtureSample(100 * frame + k);
    return Media::audioSpectrum(block, bands);
}

// Sets the input's items as the preset of that place in the list does.
std::function<void(Effect::WaveformInput&)> preset(size_t index)
{
    return [index](Effect::WaveformInput& w) {
        const auto& p = System::EffectOptions::waveformPresets[index];
        w.horizontalResolution.value = p.horizontalResolution;
        w.verticalResolution.value = p.verticalResolution;
        w.horizontalSpace.value = p.horizontalSpace;
        w.verticalSpace.value = p.verticalSpace;
        w.spectrum.value = p.spectrum;
        w.mirror.value = p.mirror;
    };
}

TEST_F(WaveformObjectRenderTest, TheSoundOfAFileIsDrawnAsALineOrAsBars)
{
    struct Case {
        const char* name;
        std::function<void(Effect::WaveformInput&)> set;
        Shape shape;
        std::function<Grid()> grid;
        std::function<std::vector<float>(int frame)> values;
    };
    const Case cases[] = {
        { "line with a cell per pixel", {}, Shape::line,
            [] {
                return Grid { 100, 64, 100, 64, 0.5f, 0.5f, 0.25f };
            },
            lineValues },
        { "line on a coarse grid at 200 %",
            [](Effect::WaveformInput& w) {
                w.horizontalResolution.value = 50;
                w.verticalResolution.value = 16;
                w.horizontalSpace.value = 20;
                RenderTest::RenderHarness::set(w.volume, 200);
            },
            Shape::line,
            [] {
                return Grid { 100, 64, 50, 16, 0.4f, 0.5f, 0.5f };
            },
            lineValues },
        { "Type3 bars", preset(2), Shape::bars,
            [] {
                return Grid { 100, 64, 32, 40, 0.375f, 0.375f, 1.0f / 8192 };
            },
            [](int frame) { return spectrumValues(frame, 32); } },
        { "Type5 mirrored bars", preset(4), Shape::mirrored,
            [] {
                return Grid { 100, 64, 40, 40, 0.1f, 0.5f, 1.0f / 8192 };
            },
            [](int frame) { return spectrumValues(frame, 40); } },
    };
    auto& h = waveHarness(100, 64);
    const Rgba colour { 1, 1, 1, 1 };
    int start = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addWaveform(0, start, start + 99, fixture("pcm24.wav"), 100, 64, c.set);
        for (const int frame : { 0, 3, 7 })
            EXPECT_TRUE(drawnAs(std::string("waveform-") + c.name + "-" + std::to_string(frame),
                h.render(start + frame), c.shape, c.grid(), c.values(frame), colour))
                << "frame " << frame;
        start += 100;
    }
}

// Defaults: 800 x 400 with a cell per pixel; a silent frame (the stereo fixture's
// channels cancel) is a line two pixels high at rows 200 and 201, and past the file's
// end nothing is drawn.
TEST_F(WaveformObjectRenderTest, SilenceIsAFlatLineAndThePastTheEndIsNothing)
{
    auto& h = waveHarness(800, 400);
    addWaveform(0, 0, 99, fixture("pcm16.wav"), 800, 400, [](Effect::WaveformInput& w) {
        w.waveColor.red = 255;
        w.waveColor.green = 0;
        w.waveColor.blue = 0;
    });
    const Rgba red { 1, 0, 0, 1 };
    EXPECT_TRUE(TestSupport::imageMatches(
        "waveform-silent", h.render(4), [&](uint32_t, uint32_t y) { return y == 200 || y == 201 ? red : Rgba {}; },
        RenderTest::RenderHarness::frameTolerance));
    EXPECT_TRUE(TestSupport::imageMatches("waveform-past-the-end", h.render(30), TestSupport::uniform(Rgba {}),
        RenderTest::RenderHarness::frameTolerance));
}

// Without a file the picture shows the scene's own mix of the frame, which the audio
// render worker produces while the video worker draws.
TEST_F(WaveformObjectRenderTest, WithoutAFileTheScenesMixIsShown)
{
    auto& h = waveHarness(100, 64);
    audioWorker_ = std::make_unique<Render::RenderAudioWorker>(h.edit(), [] {});
    Effect::WaveformInput::setSceneAudio(
        [this](Edit::Scene& scene, int32_t frame) { return audioWorker_->requestSceneAudioBuffer(scene, frame); });
    addWaveform(0, 0, 99, L"", 100, 64);
    h.change([&](Edit::Scene& scene) {
        auto object = scene.addObject(1, 2, 60);
        auto input = std::make_shared<Effect::AudioFileInput>();
        input->assignFile(fixture("pcm24.wav"));
        object->effects.push_back(input);
        object->effects.push_back(std::make_shared<Effect::AudioOutput>());
        for (auto& effect : object->effects)
            Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
    });
    for (const int frame : { 0, 2, 5 }) {
        SCOPED_TRACE(frame);
        // The mix the worker gives for the frame, asked the same way.
        std::vector<float> mix;
        {
            Edit::ReadSection read(h.edit());
            auto buffer = audioWorker_->requestSceneAudioBuffer(h.scene(), frame);
            buffer->wait();
            for (int k = 0; k < buffer->samples(); ++k)
                mix.push_back(buffer->left()[k] + buffer->right()[k]);
        }
        ASSERT_EQ(mix.size(), 100u);
        // Before the sound object starts the mix is silent; from frame 2 on it is the file.
        EXPECT_EQ(std::any_of(mix.begin(), mix.end(), [](float v) { return v != 0; }), frame >= 2);
        EXPECT_TRUE(drawnAs("waveform-scene-" + std::to_string(frame), h.render(frame), Shape::line,
            Grid { 100, 64, 100, 64, 0.5f, 0.5f, 0.25f }, mix, Rgba { 1, 1, 1, 1 }));
    }
}

} // namespace
