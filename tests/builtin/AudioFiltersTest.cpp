// The audio filters on the real render path: an object's frames through the audio render
// worker, each filter in the object's chain, checked sample by sample.
#include <gtest/gtest.h>

#include <functional>

#include "builtin/audio/AudioFadeFilter.h"
#include "builtin/audio/AudioMonoFilter.h"
#include "builtin/audio/AudioVolume.h"
#include "render/AudioRenderFixture.h"

namespace {

using RenderTest::AudioRenderFixture;
using RenderTest::testSignal;

// Renders through the audio fixture at a whole frame rate. The rows below rely on that, since
// their ramps are written for frames of 1/30 s with 1600 samples each.
class AudioFiltersTest : public AudioRenderFixture {
public:
    void SetUp() override
    {
        AudioRenderFixture::SetUp();
        useWholeFrameRate();
    }
};

// The expected left and right sample i of a frame, from the object's signal value there.
using Expectation = std::function<std::pair<float, float>(int frame, int i, float signal)>;

// One row: a signal object from frame 0 up to but not including objectEnd, one filter on it, and
// the frames to compare. With objectEnd 10 the object lasts 10/30 s and frame 9 is its last.
struct FilterCase {
    const char* name;
    int objectEnd;
    // A factory rather than a ready filter, so that each row puts its own new instance on its
    // object.
    std::function<std::shared_ptr<Effect::EffectBase>()> make;
    std::vector<int> frames;
    Expectation expected;
};

TEST_F(AudioFiltersTest, FiltersShapeEverySampleOfTheFrame)
{
    // The source's right channel is -0.5 times its left, so a swapped, copied or summed channel
    // gives a different value and cannot pass by accident.
    const auto unchanged = [](int, int, float s) { return std::pair { s, -0.5f * s }; };
    const FilterCase cases[] = {
        { "fade with both times 0 leaves the samples", 100,
            [] {
                auto f = std::make_shared<Effect::AudioFadeFilter>();
                f->fadeIn.setValue(0, 0);
                f->fadeOut.setValue(0, 0);
                return f;
            },
            { 0, 99 }, unchanged },
        { "fade in over one second ramps the first frame from 0 to 1/30", 300,
            [] {
                auto f = std::make_shared<Effect::AudioFadeFilter>();
                f->fadeIn.setValue(1, 0);
                f->fadeOut.setValue(0, 0);
                return f;
            },
            { 0 },
            [](int, int i, float s) {
                // The ramp divides by 1600, not 1599, so the last sample stops one step short: i =
                // 1599 gives 0.0333125, and the full 1/30 belongs to sample 0 of the next frame.
                const float g = static_cast<float>(i) * ((1.0f / 30.0f) / 1600.0f);
                return std::pair { g * s, -0.5f * g * s };
            } },
        { "fade in leaves frames a second in untouched", 300,
            [] {
                auto f = std::make_shared<Effect::AudioFadeFilter>();
                // The fade out keeps its default here. Frame 31 ends 268 frames, about 8.9 s,
                // before the object's end, so only a longer fade out could reach the checked
                // frames.
                f->fadeIn.setValue(1, 0);
                return f;
            },
            { 30, 31 }, unchanged },
        { "overlapping fades take the smaller gain at each end",
            10, // 10 frames: in 1 s and out 1 s overlap everywhere
            [] {
                auto f = std::make_shared<Effect::AudioFadeFilter>();
                f->fadeIn.setValue(1, 0);
                f->fadeOut.setValue(1, 0);
                return f;
            },
            { 6 },
            [](int, int i, float s) {
                // t = 0.2, remaining = 1/3 − 0.2: in gives 0.2 → 0.2333, out gives 0.1333 → 0.1
                const float start = std::min(6.0f / 30.0f, 4.0f / 30.0f);
                const float end = std::min(7.0f / 30.0f, 3.0f / 30.0f);
                // The smaller gain is chosen at the two frame edges only, and the samples between
                // are interpolated: from 0.1333 to 0.1, sample 800 gets 0.1167.
                const float g = start + static_cast<float>(i) * ((end - start) / 1600.0f);
                return std::pair { g * s, -0.5f * g * s };
            } },
        { "mono at -100 copies the left channel", 10,
            [] {
                auto f = std::make_shared<Effect::AudioMonoFilter>();
                f->ratio.setValue(-100, 0);
                return f;
            },
            { 2 },
            [](int, int, float s) {
                return std::pair { s, s };
            } },
        { "mono at 100 copies the right channel", 10,
            [] {
                auto f = std::make_shared<Effect::AudioMonoFilter>();
                f->ratio.setValue(100, 0);
                return f;
            },
            { 2 },
            [](int, int, float s) {
                return std::pair { -0.5f * s, -0.5f * s };
            } },
        { "mono at 0 sums the channels", 10, [] { return std::make_shared<Effect::AudioMonoFilter>(); }, { 2 },
            [](int, int, float s) {
                // The ratio is left at its default, which has to be 0 for this row. The result is
                // the full sum, s - 0.5s = 0.5s; an average would give 0.25s.
                return std::pair { 0.5f * s, 0.5f * s };
            } },
        { "volume 200 with balance 50 gives gains 1 and 2", 10,
            [] {
                auto f = std::make_shared<Effect::AudioVolume>();
                f->volume.setValue(200, 0);
                f->balance.setValue(50, 0);
                return f;
            },
            { 3 },
            [](int, int, float s) {
                // Volume 200 doubles both sides and balance 50 halves the left: 2 * 0.5 = 1 for
                // the left, and 2 * -0.5s = -s for the right.
                return std::pair { s, -1.0f * s };
            } },
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one scene, so the previous row's object has to go before the next is
        // added at the same place.
        change([](Edit::Scene& s) { s.clearAll(); });
        auto object = addSignal(0, 0, c.objectEnd);
        change([&](Edit::Scene&) { addEffect(*object, c.make()); });
        const auto t = timing();
        for (int frame : c.frames) {
            const RenderTest::Samples samples = render(frame);
            ASSERT_EQ(samples.left.size(), static_cast<size_t>(t.count(frame)));
            for (int i = 0; i < t.count(frame); ++i) {
                // The signal is looked up by its absolute sample position, which matches the
                // object's own because it starts at frame 0. The expectation gets i counted from
                // the start of the frame, as the ramps need.
                const auto [left, right] = c.expected(frame, i, testSignal(t.start(frame) + i));
                // An ASSERT ends the whole test at the first wrong sample, instead of reporting up
                // to 1600 failures per channel and frame. Later rows then do not run.
                ASSERT_NEAR(samples.left[i], left, 2e-6f) << frame << " " << i;
                ASSERT_NEAR(samples.right[i], right, 2e-6f) << frame << " " << i;
            }
        }
    }
}

// Calls the gain calculation directly, without rendering, to reach times that are awkward to set
// up as objects, such as a start exactly at the end.
TEST(AudioFadeFilter, GainsAtTheFrameEdges)
{
    struct Case {
        double in, out, t, length, dt;
        float start, end;
    };
    // Start is the gain at t and end the gain at t + dt. With a fade out of 2 s, t = 9 and length
    // 10, 1 s remains, giving 1/2, and dt later 0.5 s remains, giving 0.25. Fade times of 0 must
    // give gain 1, not a division by zero.
    const Case cases[] = {
        { 0, 0, 0, 1, 0.1, 1.0f, 1.0f }, { 1, 0, 0, 10, 0.5, 0.0f, 0.5f }, { 1, 0, 2, 10, 0.5, 1.0f, 1.0f },
        { 0, 2, 9, 10, 0.5, 0.5f, 0.25f }, { 0, 2, 10, 10, 0.5, 0.0f, 0.0f }, // past the end: clamped at 0
    };
    for (const Case& c : cases) {
        const auto [start, end] = Effect::AudioFadeFilter::fadeGains(c.in, c.out, c.t, c.length, c.dt);
        EXPECT_FLOAT_EQ(start, c.start) << c.in << " " << c.out << " " << c.t;
        EXPECT_FLOAT_EQ(end, c.end) << c.in << " " << c.out << " " << c.t;
    }
}

} // namespace
