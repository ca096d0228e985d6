// Frames rendered end to end through the scene walk and compared with expected pixels:
// layer order, transforms, opacity, blend modes, clipping, filter objects, frame ranges
// and empty scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/builtin/BasicAlpha.h"
#include "effect/framework/BasicOutput.h"
#include "render/RenderHarness.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;

constexpr int W = 64;
constexpr int H = 48;
const Rgba clear { 0, 0, 0, 0 };
const Rgba red { 1, 0, 0, 1 };
const Rgba green { 0, 1, 0, 1 };
const Rgba blue { 0, 0, 1, 1 };

// Whether pixel (x, y) lies in the w × h box whose centre sits at (cx, cy) pixels from
// the frame's centre.
bool inBox(uint32_t x, uint32_t y, float cx, float cy, float w, float h)
{
    const float px = static_cast<float>(x) + 0.5f - W / 2.0f - cx;
    const float py = static_cast<float>(y) + 0.5f - H / 2.0f - cy;
    return std::fabs(px) < w / 2 && std::fabs(py) < h / 2;
}

using RenderGoldenTest = RenderGpuTest;

TEST_F(RenderGoldenTest, AnEmptySceneIsTransparentOrItsBackgroundPremultiplied)
{
    auto& h = harness(W, H);
    EXPECT_TRUE(RenderHarness::matches("empty", h.render(0), GpuTest::uniform(clear), 0.001f));
    h.change([](Edit::Scene& s) { s.background = { 1.0f, 0.5f, 0.0f, 0.5f }; });
    EXPECT_TRUE(RenderHarness::matches("background", h.render(0), GpuTest::uniform({ 0.5f, 0.25f, 0, 0.5f }), 0.01f));
}

TEST_F(RenderGoldenTest, LayerZeroLiesAtTheBack)
{
    auto& h = harness(W, H);
    h.addImage(0, 0, 10, h.solidImage("red", 32, 32, 255, 0, 0));
    h.addImage(1, 0, 10, h.solidImage("green", 16, 16, 0, 255, 0));
    const Frame frame = h.render(5);
    EXPECT_TRUE(RenderHarness::matches("layer-order", frame, [](uint32_t x, uint32_t y) {
        if (inBox(x, y, 0, 0, 16, 16))
            return green;
        return inBox(x, y, 0, 0, 32, 32) ? red : clear;
    }));
}

TEST_F(RenderGoldenTest, ObjectsOutsideTheirFrameRangeAreNotDrawn)
{
    auto& h = harness(W, H);
    h.addImage(0, 10, 19, h.solidImage("red", 8, 8, 255, 0, 0));
    struct Row {
        int frame;
        bool drawn;
    };
    for (const Row row : { Row { 9, false }, Row { 10, true }, Row { 19, true }, Row { 20, false } }) {
        const Frame frame = h.render(row.frame);
        EXPECT_TRUE(RenderHarness::matches("range-" + std::to_string(row.frame), frame,
            [&](uint32_t x, uint32_t y) { return row.drawn && inBox(x, y, 0, 0, 8, 8) ? red : clear; }))
            << "frame " << row.frame;
    }
}

} // namespace
} // namespace RenderTest
