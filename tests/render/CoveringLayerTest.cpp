// A first layer that covers the whole frame is drawn onto the background colour without
// the frame being cleared or read beneath it; one that covers a box of whole pixels, with
// the frame cleared only around the box. Each placement is rendered that way and,
// for comparison, with a transparent speck drawn first, which makes the frame clear and
// the layer blend over it as any later layer does: the two must agree within a step of
// the working format.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/StringHelper.h"
#include "render/RenderHarness.h"
#include "support/TempFolder.h"

namespace RenderTest {
namespace {

constexpr int W = 64;
constexpr int H = 48;
// A step of the working format's 1/1024.
constexpr float sameWithin = 1.0f / 1024;

// A picture with a colour ramp, transparent texels and translucent ones, so the
// background shows through in places and sampling between texels shows.
std::wstring patternImage(const TestSupport::TempFolder& folder, int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int alpha = (x + y) % 7 == 0 ? 0 : (x * 3 + y * 5) % 4 == 0 ? 128 : 255;
            picture.setPixelColor(x, y, QColor((x * 9) % 256, (y * 13) % 256, (x * y) % 256, alpha));
        }
    const std::string path = folder.file("pattern.png");
    if (!picture.save(QString::fromStdString(path), "png"))
        ADD_FAILURE() << "cannot write " << path;
    return System::toWide(path);
}

// The largest difference of any channel of any pixel.
float largestDifference(const Frame& a, const Frame& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return HUGE_VALF;
    float largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::fabs(a.pixels[i][c] - b.pixels[i][c]));
    return largest;
}

using CoveringLayerTest = RenderGpuTest;

TEST_F(CoveringLayerTest, AFirstLayerCoveringTheFrameGivesThePixelsOfTheClearAndTheBlend)
{
    struct Placement {
        const char* name;
        std::function<void(Effect::VideoOutput&)> set;
    };
    const Placement placements[] = {
        { "whole pixels at 1:1", [](Effect::VideoOutput& o) { RenderHarness::set(o.x, 3); } },
        { "between pixels",
            [](Effect::VideoOutput& o) {
                RenderHarness::set(o.x, 0.5);
                RenderHarness::set(o.y, -0.25);
            } },
        { "zoomed to 200 %", [](Effect::VideoOutput& o) { RenderHarness::set(o.zoom, 200); } },
        { "zoomed to 37 %", [](Effect::VideoOutput& o) { RenderHarness::set(o.zoom, 37); } },
        { "turned 30 degrees", [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationZ, 30); } },
        { "turned 90 degrees", [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationZ, 90); } },
        { "mirrored", [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationY, 180); } },
        { "at half opacity", [](Effect::VideoOutput& o) { RenderHarness::set(o.transparency, 50); } },
        // A box of whole pixels: the frame is cleared around it.
        { "zoomed to 20 %, inside the frame", [](Effect::VideoOutput& o) { RenderHarness::set(o.zoom, 20); } },
        { "zoomed to 20 %, past the right edge",
            [](Effect::VideoOutput& o) {
                RenderHarness::set(o.zoom, 20);
                RenderHarness::set(o.x, 30);
            } },
        { "zoomed to 20 %, past the top edge, at half opacity",
            [](Effect::VideoOutput& o) {
                RenderHarness::set(o.zoom, 20);
                RenderHarness::set(o.y, -20);
                RenderHarness::set(o.transparency, 50);
            } },
        // Not covering the frame: drawn as any layer is, over the cleared frame.
        { "zoomed to 21 %, between pixels", [](Effect::VideoOutput& o) { RenderHarness::set(o.zoom, 21); } },
        { "zoomed to 20 % and turned 90 degrees",
            [](Effect::VideoOutput& o) {
                RenderHarness::set(o.zoom, 20);
                RenderHarness::set(o.rotationZ, 90);
            } },
        { "moved half off the frame", [](Effect::VideoOutput& o) { RenderHarness::set(o.x, 150); } },
    };
    TestSupport::TempFolder folder;
    const std::wstring pattern = patternImage(folder, 200, 150);
    auto& h = harness(W, H);
    const std::wstring speck = h.solidImage("speck", 2, 2, 0, 0, 0, 0);
    h.change([](Edit::Scene& s) { s.background = { 0.2f, 0.4f, 0.6f, 0.8f }; });
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.name);
        h.change([](Edit::Scene& s) { s.clearAll(); });
        auto layer = h.addImage(1, 0, 0, pattern);
        h.change([&](Edit::Scene&) { placement.set(RenderHarness::outputOf(*layer)); });
        const Frame first = h.render(0);
        h.addImage(0, 0, 0, speck);
        const Frame overCleared = h.render(0);
        EXPECT_LE(largestDifference(first, overCleared), sameWithin);
    }
}

TEST_F(CoveringLayerTest, AFrameWhoseOnlyObjectLiesOutsideItIsItsBackground)
{
    auto& h = harness(W, H);
    h.change([](Edit::Scene& s) { s.background = { 1.0f, 0.5f, 0.0f, 0.5f }; });
    auto object = h.addImage(0, 0, 0, h.solidImage("red", 8, 8, 255, 0, 0));
    h.change([&](Edit::Scene&) { RenderHarness::set(RenderHarness::outputOf(*object).x, 500); });
    EXPECT_TRUE(
        TestSupport::imageMatches("outside", h.render(0), TestSupport::uniform({ 0.5f, 0.25f, 0, 0.5f }), 0.001f));
}

} // namespace
} // namespace RenderTest
