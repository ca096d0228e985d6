// The motion blur: the trail's moments and decays worked out by hand, its pixels through
// the real scene walk and object worker against the trail folded on the CPU, and the same
// frame rendered in sequence, after a jump and on several workers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "builtin/blur/MotionBlurFilter.h"
#include "builtin/input/BufferInputs.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/ObjectFrames.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerPool.h"

namespace {

using Effect::MotionBlurFilter;
using RenderTest::Frame;
using RenderTest::RenderHarness;

bool samePixels(const Frame& a, const Frame& b)
{
    if (a.pixels.size() != b.pixels.size())
        return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            if (a.pixels[i][c] != b.pixels[i][c])
                return false;
    return true;
}

// 1 - 1 / (e / π + 1), the decay of a trail e moments long.
double decayOf(double e) { return 1 - 1 / (e / std::numbers::pi + 1); }

TEST(MotionBlurTrailTest, DecayIsShorterNearTheObjectsEnds)
{
    const Effect::ObjectFrames object { 10, 50, {} };
    struct Case {
        const char* name;
        double interval;
        int n;
        double position;
        double decay;
    };
    const Case cases[] = {
        { "the middle, defaults", 1, 10, 30, 0.760947 },
        { "the first frame", 1, 10, 10, 0 },
        { "half a frame after the start", 1, 10, 10.5, decayOf(5) },
        { "half a frame before the end", 1, 10, 49.5, decayOf(5) },
        { "the last frame", 1, 10, 50, 0 },
        { "one moment a frame", 1, 1, 30, decayOf(1) },
        { "a long trail", 4, 25, 30, decayOf(100) },
        { "a long trail, 2 frames in", 4, 25, 12, decayOf(50) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MotionBlurFilter::decayAt(c.interval, c.n, c.position, object), c.decay, 1e-5);
    }
}

TEST(MotionBlurTrailTest, MomentsRunBackFromTheFrameUntilTheTrailFades)
{
    const Effect::ObjectFrames object { 0, 100, {} };
    struct Case {
        const char* name;
        double time;
        MotionBlurFilter::Setting setting;
        size_t count;
        double oldest;
    };
    const double d1 = decayOf(1); // 0.2415: 1 / 256 is passed after 4 moments
    const double d10 = decayOf(10); // 0.7609: after 21
    const int fade1 = static_cast<int>(std::ceil(std::log(MotionBlurFilter::droppedWeight) / std::log(d1)));
    const int fade10 = static_cast<int>(std::ceil(std::log(MotionBlurFilter::droppedWeight) / std::log(d10)));
    const Case cases[] = {
        { "the first frame: itself alone", 0, { 1, 10 }, 1, 0 },
        { "one moment a frame", 50, { 1, 1 }, size_t(fade1), 50.0 - (fade1 - 1) },
        { "ten moments a frame", 50, { 1, 10 }, size_t(fade10), 50 - (fade10 - 1) / 10.0 },
        { "two frames in, back to the start", 2, { 1, 1 }, 3, 0 },
        { "off", 50, { 0, 10 }, 0, 0 },
        { "a trail too long is cut", 50, { 100, 100 }, size_t(MotionBlurFilter::mostSubFrames), 50 - 2.55 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moments = MotionBlurFilter::trailOf(c.time, object, [&](double) { return c.setting; });
        ASSERT_EQ(moments.size(), c.count);
        if (moments.empty())
            continue;
        EXPECT_NEAR(moments.front().time, c.oldest, 1e-9);
        EXPECT_DOUBLE_EQ(moments.back().time, c.time);
        for (size_t i = 1; i < moments.size(); ++i)
            EXPECT_LT(moments[i - 1].time, moments[i].time);
    }
    // A frame whose interval is 0 ends the trail: the frames before it do not reach past it.
    const auto moments = MotionBlurFilter::trailOf(50, object, [](double frame) {
        return MotionBlurFilter::Setting { frame < 48.5 ? 0.0 : 1.0, 1 };
    });
    ASSERT_EQ(moments.size(), 2u);
    EXPECT_DOUBLE_EQ(moments.front().time, 49);
}

class MotionBlurRenderTest : public RenderTest::RenderGpuTest {
protected:
    static constexpr int width = 80, height = 8, last = 8;

    // A red 4 × 4 square crossing the frame at 8 pixels a frame, its centre at 8 + 8 t
    // from the left edge at time t: the squares of moments half a frame apart just touch.
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        if (IsSkipped())
            return;
        blackHarness(width, height);
        square = harness_->addImage(0, 0, last, harness_->solidImage("red", 4, 4, 255, 0, 0));
        Effect::EffectItemNumber& x = RenderHarness::outputOf(*square).x;
        harness_->change([&](Edit::Scene&) {
            x.movement = Effect::MovementList::builtins()[2].get(); // 直線移動
            x.values.assign(2, 0);
            x.setValue(-32, 0);
            x.setValue(32, 1);
        });
    }

    // The red the trail leaves in each column of row 4: the moments folded oldest first.
    static std::vector<double> expectedRow(const std::vector<MotionBlurFilter::SubFrame>& moments)
    {
        std::vector<double> row(width, 0);
        for (const auto& moment : moments)
            for (int x = 0; x < width; ++x) {
                const double left = 6 + 8 * moment.time;
                const double covered = x >= left && x < left + 4 ? 1 : 0;
                row[size_t(x)] = covered * (1 - moment.decay) + row[size_t(x)] * moment.decay;
            }
        return row;
    }

    // A motion blur sharing the prototype's shaders, as the catalogue's instances do: an
    // instance's own shaders would be deleted with it while a worker's context still
    // has them bound.
    std::shared_ptr<MotionBlurFilter> motionBlur()
    {
        if (!prototype) {
            prototype = std::make_shared<MotionBlurFilter>();
            prototype->createCommonResource();
        }
        auto made = std::make_shared<MotionBlurFilter>();
        made->shareResource(*prototype);
        return made;
    }

    std::shared_ptr<Edit::Object> square;
    std::shared_ptr<MotionBlurFilter> prototype;
};

TEST_F(MotionBlurRenderTest, TheTrailIsTheObjectAtEarlierMomentsFadingOut)
{
    struct Case {
        const char* name;
        bool inFilterObject;
        double interval;
        int n;
        bool afterimage;
        int frame;
    };
    const Case cases[] = {
        { "one moment a frame", false, 1, 1, false, 5 },
        { "two moments a frame", false, 1, 2, false, 5 },
        { "a longer trail", false, 3, 2, false, 6 },
        { "the first frame", false, 1, 2, false, 0 },
        { "the last frame", false, 1, 2, false, last },
        { "the object sharp on its trail", false, 1, 2, true, 4 },
        { "off", false, 0, 2, false, 5 },
        { "in a filter object", true, 1, 2, false, 5 },
    };
    std::shared_ptr<Edit::Object> filterObject;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto blur = motionBlur();
        if (c.inFilterObject) {
            filterObject = harness_->addFilterObject(1, 0, last, { blur });
        } else {
            harness_->addEffect(*square, blur);
        }
        harness_->change([&](Edit::Scene&) {
            RenderHarness::set(blur->interval, c.interval);
            RenderHarness::set(blur->resolution, c.n);
            blur->afterimage.value = c.afterimage;
        });
        const Frame frame = harness_->render(c.frame);
        auto moments = MotionBlurFilter::trailOf(c.frame, { 0, last, {} }, [&](double) {
            return MotionBlurFilter::Setting { c.interval, c.n };
        });
        if (moments.empty())
            moments.push_back({ double(c.frame), 0 }); // off: the object alone
        std::vector<double> row = expectedRow(moments);
        if (c.afterimage)
            for (int x = 6 + 8 * c.frame; x < 10 + 8 * c.frame; ++x)
                row[size_t(x)] = 1;
        ASSERT_EQ(frame.width, uint32_t(width));
        int wrong = 0;
        for (int x = 0; x < width; ++x) {
            const auto p = frame.at(uint32_t(x), 4);
            if (std::fabs(p.r - row[size_t(x)]) > 0.01 || p.g > 0.01 || p.b > 0.01) {
                ++wrong;
                ADD_FAILURE() << "column " << x << ": " << p.r << " against " << row[size_t(x)];
            }
        }
        EXPECT_EQ(wrong, 0);
        // Rows the square never reaches stay background.
        EXPECT_LT(frame.at(40, 0).r, 0.01f);
        harness_->change([&](Edit::Scene&) {
            if (c.inFilterObject)
                blur->disable = 1; // a filter object without an enabled filter is skipped
            else
                square->effects.pop_back();
        });
    }
}

TEST_F(MotionBlurRenderTest, AFrameIsTheSameInSequenceAfterAJumpAndOnSeveralWorkers)
{
    auto blur = motionBlur();
    harness_->addEffect(*square, blur);
    harness_->change([&](Edit::Scene&) {
        RenderHarness::set(blur->interval, 2);
        RenderHarness::set(blur->resolution, 4);
    });
    std::vector<Frame> inSequence;
    for (int f = 0; f <= last; ++f)
        inSequence.push_back(harness_->render(f));
    // Back and forth, as a user scrubs.
    for (const int f : { 7, 2, 5, 5, 0, 8, 3 }) {
        SCOPED_TRACE(f);
        const Frame again = harness_->render(f);
        ASSERT_EQ(again.pixels.size(), inSequence[size_t(f)].pixels.size());
        EXPECT_TRUE(samePixels(again, inSequence[size_t(f)]));
    }
    EXPECT_FALSE(Render::RenderWorkerPool::projectRendersInOrder(harness_->edit()));
    Render::RenderWorkerPool pool(harness_->worker(), harness_->worker().settings(), 3);
    const std::vector<int> scrambled { 6, 1, 8, 3, 3, 0, 7, 2, 5, 4 };
    const std::vector<Frame> handed = RenderHarness::renderThrough(pool, scrambled);
    ASSERT_EQ(handed.size(), scrambled.size());
    for (const Frame& frame : handed) {
        SCOPED_TRACE(frame.frame);
        EXPECT_TRUE(samePixels(frame, inSequence[size_t(frame.frame)]));
    }
}

// An object whose picture is the one drawn before it keeps that picture at every moment of
// its trail: the moments see the previous object's picture as its own render does.
TEST_F(MotionBlurRenderTest, EveryMomentSeesThePictureOfTheObjectDrawnBefore)
{
    auto blur = motionBlur();
    harness_->change([&](Edit::Scene& scene) {
        auto object = scene.addObject(1, 0, last);
        object->effects
            = { std::make_shared<Effect::BeforeObjectInput>(), std::make_shared<Effect::VideoOutput>(), blur };
        for (auto& effect : object->effects)
            Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        RenderHarness::set(blur->interval, 1);
        RenderHarness::set(blur->resolution, 2);
    });
    for (const int frame : { 0, 2 }) {
        SCOPED_TRACE(frame);
        const Frame picture = harness_->render(frame);
        // The red square, still at the centre: every moment drew it at the same place.
        for (int x = 38; x < 42; ++x)
            EXPECT_NEAR(picture.at(uint32_t(x), 4).r, 1, 0.01) << "column " << x;
        EXPECT_LT(picture.at(44, 4).r, 0.01f);
    }
}

} // namespace
