// The scene change's thirteen built-in changes rendered through the real walk: the
// before image comes from the nested render of the frame before the object, the after
// image is the frame; each change at the start, the middle and the end of the object
// against pixels worked out by hand from its definition.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "builtin/BuiltinRegistry.h"
#include "builtin/transition/SceneChange.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "render/RenderHarness.h"
#include "support/LogCapture.h"

namespace {

using RenderTest::Frame;
using RenderTest::RenderHarness;
using TestSupport::Rgba;

constexpr int width = 64, height = 32;

const Rgba red { 1, 0, 0, 1 };
const Rgba green { 0, 1, 0, 1 };
const Rgba none { 0, 0, 0, 0 };

bool near(const Rgba& a, const Rgba& b)
{
    for (size_t c = 0; c < 4; ++c)
        if (std::fabs(a[c] - b[c]) > RenderHarness::frameTolerance)
            return false;
    return true;
}

class SceneChangeRenderTest : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        if (IsSkipped())
            return;
        // The blur changes call the registered blur effects.
        registry.emplace();
        harness(width, height);
        // Red before the change (frames 0 … 9), green from its start (frames 10 … 20).
        harness_->addImage(0, 0, 9, harness_->solidImage("red", width, height, 255, 0, 0));
        harness_->addImage(0, 10, 20, harness_->solidImage("green", width, height, 0, 255, 0));
        auto object = harness_->addFilterObject(1, 10, 20, { std::make_shared<Effect::SceneChange>() });
        change = std::dynamic_pointer_cast<Effect::SceneChange>(object->effects.front());
    }
    void TearDown() override
    {
        RenderTest::RenderGpuTest::TearDown();
        registry.reset();
    }

    std::optional<BuiltinTest::BuiltinRegistry> registry;
    std::shared_ptr<Effect::SceneChange> change;
};

// The before image where the predicate holds, else the after image.
std::function<Rgba(int, int)> split(std::function<bool(int x, int y)> before)
{
    return [before](int x, int y) { return before(x, y) ? red : green; };
}

std::function<Rgba(int, int)> everywhere(Rgba colour)
{
    return [colour](int, int) { return colour; };
}

// Expected pixels at a few points only; the rest may be anything.
struct Point {
    int x, y;
    Rgba colour;
};

TEST_F(SceneChangeRenderTest, EachChangeAtItsStartMiddleAndEnd)
{
    // スライス at the middle: bands of 32 / 5 rows shifted by 32 alternately left and right.
    const auto slice = [](int x, int y) {
        const int k = static_cast<int>(std::floor(y * 5.0 / height));
        const int moved = x + 32 * (k % 2 != 0 ? 1 : -1);
        return moved >= 0 && moved < width;
    };
    struct Case {
        int kind;
        const char* name;
        std::function<Rgba(int, int)> middle; // the whole frame at p = 0.5, or empty
        std::vector<Point> points; // else these pixels
    };
    const Case cases[] = {
        { 0, "crossfade", everywhere({ 0.5f, 0.5f, 0, 1 }), {} },
        { 1, "through black", everywhere({ 0, 0, 0, 1 }), {} },
        { 2, "through white", everywhere({ 1, 1, 1, 1 }), {} },
        { 3, "slice", split(slice), {} },
        { 4, "random lines", {}, {} },
        { 5, "slide", split([](int x, int) { return x < 32; }), {} },
        { 6, "push", split([](int x, int) { return x < 32; }), {} },
        // Both planes at z = 512 (two thirds), the before one left, the after one right.
        { 7, "swap", {}, { { 5, 16, red }, { 60, 16, green }, { 32, 2, none } } },
        // A third of the size, turned half round, three quarters opaque over the after image.
        { 8, "shrink and turn", {}, { { 32, 16, { 0.75f, 0.25f, 0, 1 } }, { 2, 2, green } } },
        // Seen edge on at the middle: nothing.
        { 9, "turn", everywhere(none), {} },
        // The cube's edge faces the viewer: before on the left, after on the right.
        { 10, "cube", {}, { { 16, 16, red }, { 48, 16, green } } },
        { 11, "radial blur", everywhere(green), {} },
        { 12, "blur", everywhere(green), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_->change([&](Edit::Scene&) {
            change->kind.value = c.kind;
            RenderHarness::set(change->divide, c.kind == 4 ? 16 : 5);
        });
        struct Moment {
            int frame;
            std::function<Rgba(int, int)> expected;
        };
        const Moment moments[] = { { 10, everywhere(red) }, { 15, c.middle }, { 20, everywhere(green) } };
        for (const Moment& m : moments) {
            SCOPED_TRACE(m.frame);
            const Frame frame = harness_->render(m.frame);
            ASSERT_EQ(frame.width, static_cast<uint32_t>(width));
            int wrong = 0;
            if (m.expected) {
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        wrong += !near(frame.at(x, y), m.expected(x, y));
            } else if (!c.points.empty()) {
                for (const Point& point : c.points)
                    wrong += !near(frame.at(point.x, point.y), point.colour);
            } else {
                // Random lines: every pixel one of the two, and both present.
                int reds = 0, greens = 0;
                for (const auto& pixel : frame.pixels) {
                    reds += near(pixel, red);
                    greens += near(pixel, green);
                }
                EXPECT_EQ(reds + greens, width * height);
                EXPECT_GT(reds, 0);
                EXPECT_GT(greens, 0);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(SceneChangeRenderTest, AWipeTheTransitionListDoesNotHaveWarnsAndLeavesTheAfterImage)
{
    TestSupport::LogCapture logs;
    harness_->change([&](Edit::Scene&) { change->kind.value = 5000; });
    const Frame frame = harness_->render(15);
    EXPECT_TRUE(near(frame.at(32, 16), green));
    EXPECT_TRUE(logs.contains("WARN", "no scene change mask"));
}

} // namespace
