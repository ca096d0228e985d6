// Frames rendered end to end through the scene walk and compared with expected pixels:
// layer order, transforms, opacity, blend modes, clipping, filter objects, frame ranges
// and empty scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "builtin/basic/BasicAlpha.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"
#include "render/RecordingAnchors.h"
#include "render/RenderHarness.h"
#include "render/TestEffects.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;

// Both sizes are even, so the frame's centre (32, 24) is a pixel corner and a box of even size at
// a whole offset covers whole pixels.
constexpr int W = 64;
constexpr int H = 48;
// Expected colours are premultiplied: a half transparent red is written { 0.5, 0, 0, 0.5 }. This
// one is what a pixel holds where nothing was drawn.
const Rgba clear { 0, 0, 0, 0 };
const Rgba red { 1, 0, 0, 1 };
const Rgba green { 0, 1, 0, 1 };
const Rgba blue { 0, 0, 1, 1 };

// Whether pixel (x, y) lies in the w × h box whose centre sits at (cx, cy) pixels from
// the frame's centre.
bool inBox(uint32_t x, uint32_t y, float cx, float cy, float w, float h)
{
    // Measured from the pixel's middle, so no pixel falls exactly on the edge of a whole-pixel
    // box. For an 8 wide box at the centre, x = 28 gives -3.5 (inside) and x = 27 gives -4.5
    // (outside).
    const float px = static_cast<float>(x) + 0.5f - W / 2.0f - cx;
    const float py = static_cast<float>(y) + 0.5f - H / 2.0f - cy;
    // The strict comparison makes a box of zero or negative size hold no pixel, which the edge-on
    // row of the turn test relies on.
    return std::fabs(px) < w / 2 && std::fabs(py) < h / 2;
}

using RenderGoldenTest = RenderGpuTest;

TEST_F(RenderGoldenTest, AnEmptySceneIsTransparentOrItsBackgroundPremultiplied)
{
    auto& h = harness(W, H);
    EXPECT_TRUE(TestSupport::imageMatches("empty", h.render(0), TestSupport::uniform(clear), 0.001f));
    h.change([](Edit::Scene& s) { s.background = { 1.0f, 0.5f, 0.0f, 0.5f }; });
    // The background is given straight and expected premultiplied: 1.0 × 0.5 = 0.5 and 0.5 × 0.5 =
    // 0.25, with alpha left at 0.5.
    EXPECT_TRUE(
        TestSupport::imageMatches("background", h.render(0), TestSupport::uniform({ 0.5f, 0.25f, 0, 0.5f }), 0.01f));
}

TEST_F(RenderGoldenTest, LayerZeroLiesAtTheBack)
{
    auto& h = harness(W, H);
    h.addImage(0, 0, 10, h.solidImage("red", 32, 32, 255, 0, 0));
    h.addImage(1, 0, 10, h.solidImage("green", 16, 16, 0, 255, 0));
    const Frame frame = h.render(5);
    EXPECT_TRUE(TestSupport::imageMatches(
        "layer-order", frame,
        [](uint32_t x, uint32_t y) {
            // The smaller green box is asked first because it covers the middle of the red one.
            // With the layer order reversed, red would hide green entirely.
            if (inBox(x, y, 0, 0, 16, 16))
                return green;
            return inBox(x, y, 0, 0, 32, 32) ? red : clear;
        },
        RenderHarness::frameTolerance));
}

TEST_F(RenderGoldenTest, ObjectsOutsideTheirFrameRangeAreNotDrawn)
{
    auto& h = harness(W, H);
    h.addImage(0, 10, 19, h.solidImage("red", 8, 8, 255, 0, 0));
    struct Row {
        int frame;
        bool drawn;
    };
    // Both ends of the range count as inside. An object from 10 to 19 is drawn on 10 and 19
    // themselves and missing on the frames just beside them, 9 and 20.
    for (const Row row : { Row { 9, false }, Row { 10, true }, Row { 19, true }, Row { 20, false } }) {
        const Frame frame = h.render(row.frame);
        EXPECT_TRUE(TestSupport::imageMatches(
            "range-" + std::to_string(row.frame), frame,
            [&](uint32_t x, uint32_t y) { return row.drawn && inBox(x, y, 0, 0, 8, 8) ? red : clear; },
            RenderHarness::frameTolerance))
            << "frame " << row.frame;
    }
}

TEST_F(RenderGoldenTest, PositionRotationScaleCentreAndOpacityPlaceTheObject)
{
    struct Row {
        const char* name;
        int width, height; // of the image
        // Changes the output of an object that is already in the scene; it is run inside an update
        // section.
        std::function<void(Effect::VideoOutput&)> set;
        // The centre is an offset from the frame's centre in pixels, with y growing towards later
        // pixel rows. The size is the one after zoom and rotation, not that of the image.
        float cx, cy, w, h; // the box expected on screen
        Rgba colour;
    };
    // Zoom is a percentage, so 200 turns 8 pixels into 16 and 50 turns 16 into 8. A quarter turn
    // about z swaps the sides of the 16 × 8 image. Transparency 50 leaves alpha 0.5, which also
    // halves the premultiplied red.
    const Row rows[] = {
        { "plain", 8, 8, [](Effect::VideoOutput&) {}, 0, 0, 8, 8, red },
        { "position", 8, 8,
            [](Effect::VideoOutput& o) {
                RenderHarness::set(o.x, 10);
                RenderHarness::set(o.y, -6);
            },
            10, -6, 8, 8, red },
        { "zoom", 8, 8, [](Effect::VideoOutput& o) { RenderHarness::set(o.zoom, 200); }, 0, 0, 16, 16, red },
        { "shrink", 16, 16, [](Effect::VideoOutput& o) { RenderHarness::set(o.zoom, 50); }, 0, 0, 8, 8, red },
        { "rotation", 16, 8, [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationZ, 90); }, 0, 0, 8, 16, red },
        { "centre", 8, 8, [](Effect::VideoOutput& o) { RenderHarness::set(o.centerX, 4); }, -4, 0, 8, 8, red },
        { "centre-zoomed", 8, 8,
            [](Effect::VideoOutput& o) {
                // The centre is a point of the image that is placed on the object's position, so
                // moving it right moves the picture left. It is scaled with the image: 2 pixels at
                // 200 % shift the box by 4, as far as the unzoomed row does with a centre of 4.
                RenderHarness::set(o.centerX, 2);
                RenderHarness::set(o.zoom, 200);
            },
            -4, 0, 16, 16, red },
        { "opacity", 8, 8, [](Effect::VideoOutput& o) { RenderHarness::set(o.transparency, 50); }, 0, 0, 8, 8,
            { 0.5f, 0, 0, 0.5f } },
    };
    // One harness for every row: its object worker keeps its GPU context.
    auto& h = harness(W, H);
    // Rows share one scene, so each starts by clearing it; an object left from the row before
    // would show up in the picture.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<Edit::Object> object;
        h.change([](Edit::Scene& s) { s.clearAll(); });
        // The size is part of the name because an image is made once per name. Rows of equal size
        // share a file, while a common name for all sizes would hand a later row the wrong
        // picture.
        object = h.addImage(0, 0, 0,
            h.solidImage("red-" + std::to_string(row.width) + "x" + std::to_string(row.height), row.width, row.height,
                255, 0, 0));
        h.change([&](Edit::Scene&) { row.set(RenderHarness::outputOf(*object)); });
        // A scaled image's outermost pixels are filtered against the transparent border.
        EXPECT_TRUE(TestSupport::imageMatches(
            std::string("transform-") + row.name, h.render(0),
            [&](uint32_t x, uint32_t y) {
                // Only the part one pixel inside the expected edge has to carry the colour, and
                // everything beyond one pixel outside it has to be clear. For an 8 × 8 box that is
                // a 6 × 6 core and a 10 × 10 limit, with the ring between them left open.
                if (inBox(x, y, row.cx, row.cy, row.w - 2, row.h - 2))
                    return row.colour;
                return inBox(x, y, row.cx, row.cy, row.w + 2, row.h + 2) ? TestSupport::anything : clear;
            },
            RenderHarness::frameTolerance));
    }
}

// The blend modes of the standard output over an opaque layer, as the object shader
// computes them for opaque colours.
Rgba blendOpaque(int mode, Rgba s, Rgba d)
{
    // Hands the function the upper colour first and the lower one second, channel by channel, so a
    // is the source and b the destination in the cases below. Alpha stays 1 because both layers
    // are opaque.
    const auto each = [&](auto f) { return Rgba { f(s.r, d.r), f(s.g, d.g), f(s.b, d.b), 1 }; };
    // Splits a colour into luma, blue difference and red difference, in this order; modes 8 and 9
    // pick from it by index.
    const auto ycc = [](Rgba c) {
        return std::array<float, 3> { 0.299f * c.r + 0.587f * c.g + 0.114f * c.b,
            -0.169f * c.r - 0.331f * c.g + 0.5f * c.b, 0.5f * c.r - 0.419f * c.g - 0.081f * c.b };
    };
    // The way back from ycc. The factors are rounded to three decimals, so a round trip is close
    // to the input but not exact.
    const auto rgb = [](std::array<float, 3> y) {
        return Rgba { y[0] + 1.402f * y[2], y[0] - 0.344f * y[1] - 0.714f * y[2], y[0] + 1.772f * y[1], 1 };
    };
    switch (mode) {
    case 1:
        return each([](float a, float b) { return b + a; });
    // The lower colour minus the upper one, without a clamp, unlike modes 10 and 11. With the
    // colours of the test red becomes (64 - 128) / 255, about -0.25, and the expectation keeps
    // that negative value.
    case 2:
        return each([](float a, float b) { return b - a; });
    case 3:
        return each([](float a, float b) { return b * a; });
    case 4:
        return each([](float a, float b) { return b * (1 - a) + a; });
    // The lower colour picks the branch. In the test red (0.25 below) is multiplied: 2 × 0.25 ×
    // 0.5 = 0.25. Blue (0.75 below, 0.125 above) takes the other branch and gives about 0.57.
    case 5:
        return each([](float a, float b) { return b < 0.5f ? 2 * b * a : 2 * (b * (1 - a) + a) - 1; });
    case 6:
        return each([](float a, float b) { return std::max(a, b); });
    case 7:
        return each([](float a, float b) { return std::min(a, b); });
    // Luma of the upper layer with the colour differences of the lower one; mode 9 is the same mix
    // with the roles swapped.
    case 8:
        return rgb({ ycc(s)[0], ycc(d)[1], ycc(d)[2] });
    case 9:
        return rgb({ ycc(d)[0], ycc(s)[1], ycc(s)[2] });
    // With the colours of the test each channel pair adds up to less than 1 (red: 64 + 128 of
    // 255), so the clamp makes the whole result black.
    case 10:
        return each([](float a, float b) { return std::clamp(b + a - 1, 0.0f, 1.0f); });
    // The upper colour counts twice. Red gives 0.25 + 2 × 0.5 - 1, about 0.25, and blue 0.75 + 2 ×
    // 0.125 - 1, just above 0.
    case 11:
        return each([](float a, float b) { return std::clamp(b + 2 * a - 1, 0.0f, 1.0f); });
    case 12:
        return each([](float a, float b) { return std::fabs(b - a); });
    // Mode 0 ends here: an opaque upper layer simply replaces what lies below.
    default:
        return s;
    }
}

TEST_F(RenderGoldenTest, EachBlendModeOfTheOutputMixesWithTheLayersBelow)
{
    // The same 8-bit values as the two images below, as fractions of 255; change them together.
    const Rgba below { 64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1 };
    const Rgba above { 128 / 255.0f, 64 / 255.0f, 32 / 255.0f, 1 };
    auto& h = harness(32, 32);
    h.addImage(0, 0, 0, h.solidImage("below", 32, 32, 64, 128, 192));
    auto object = h.addImage(1, 0, 0, h.solidImage("above", 16, 16, 128, 64, 32));
    // The two objects stay in place for all thirteen modes and only the mode value changes between
    // renders, so the scene is not rebuilt.
    for (int mode = 0; mode <= 12; ++mode) {
        SCOPED_TRACE(mode);
        h.change([&](Edit::Scene&) { RenderHarness::outputOf(*object).blendMode.value = mode; });
        // The upper colour goes first. The order matters for the modes that are not symmetric,
        // such as 2, 5, 8, 9 and 11.
        const Rgba mixed = blendOpaque(mode, above, below);
        // A 16 pixel image centred in 32 starts at (32 - 16) / 2 = 8 and ends before 24. Outside
        // it the lower layer must be untouched.
        EXPECT_TRUE(TestSupport::imageMatches(
            "blend-" + std::to_string(mode), h.render(0),
            [&](uint32_t x, uint32_t y) { return x >= 8 && x < 24 && y >= 8 && y < 24 ? mixed : below; }, 0.01f));
    }
}

TEST_F(RenderGoldenTest, ClippingObjectsMaskTheObjectAboveThem)
{
    Render::RenderVideoWorker::Settings settings;
    settings.anchorList = std::make_shared<RecordingAnchors>();
    auto& h = harness(W, H, settings);
    h.addImage(0, 0, 0, h.solidImage("blue", W, H, 0, 0, 255));
    auto mask = h.addImage(1, 0, 0, h.solidImage("white", 16, 16, 255, 255, 255));
    // Turns the white image into a mask and moves it left, so that it covers x from -24 to -8
    // about the centre and only partly overlaps the red image added next.
    h.change([&](Edit::Scene&) {
        mask->clipping = 1;
        RenderHarness::set(RenderHarness::outputOf(*mask).x, -16);
    });
    h.addImage(2, 0, 0, h.solidImage("red", 32, 32, 255, 0, 0));
    // A second object after the mask, placed outside the mask's box. It has to appear in full,
    // which shows that the mask was used up by the red one.
    auto unmasked = h.addImage(3, 0, 0, h.solidImage("green", 8, 8, 0, 255, 0));
    h.change([&](Edit::Scene&) {
        RenderHarness::set(RenderHarness::outputOf(*unmasked).x, 20);
        RenderHarness::set(RenderHarness::outputOf(*unmasked).y, 16);
    });
    const auto expected = [](uint32_t x, uint32_t y) {
        if (inBox(x, y, 20, 16, 8, 8))
            return green; // drawn after the run ended
        // The mask spans -24 to -8 and the red image -16 to 16, so an 8 × 16 strip from -16 to -8
        // remains.
        if (inBox(x, y, -16, 0, 16, 16) && inBox(x, y, 0, 0, 32, 32))
            return red; // the masked image shows only inside the mask
        // This also covers the part of the mask without red over it: the mask's own white is never
        // drawn.
        return blue;
    };
    EXPECT_TRUE(TestSupport::imageMatches("clipping", h.render(0), expected, RenderHarness::frameTolerance));

    // The main preview marks the mask in its marker colour over the composite.
    const auto marked = [&](uint32_t x, uint32_t y) {
        if (!inBox(x, y, -16, 0, 16, 16))
            return expected(x, y);
        const Rgba f = expected(x, y);
        // Half transparent red, premultiplied { 0.5, 0, 0, 0.5 }, laid over the composite. Blue
        // becomes { 0.5, 0, 0.5, 1 } and red stays { 1, 0, 0, 1 }. It covers the whole mask box,
        // not just the strip where red shows.
        return Rgba { 0.5f + f.r * 0.5f, f.g * 0.5f, f.b * 0.5f, 0.5f + f.a * 0.5f };
    };
    EXPECT_TRUE(TestSupport::imageMatches(
        "clipping-marked", h.render(0, RenderTaskType::mainPreview), marked, RenderHarness::frameTolerance));
}

TEST_F(RenderGoldenTest, AGroupAfterAClippingObjectKeepsTheWholeGroupMasked)
{
    auto& h = harness(W, H);
    auto mask = h.addImage(0, 0, 0, h.solidImage("white", 16, 16, 255, 255, 255));
    auto group = std::make_shared<TestControl>(L"グループ制御", 2);
    group->view = Effect::Matrix4::screen(0, 0, W, H); // flat objects look the same from the centre
    // The control sits on layer 1, between the mask on layer 0 and the images on layers 2 and 3,
    // so the object directly above the mask is the group and not a picture.
    h.change([&](Edit::Scene& s) {
        mask->clipping = 1;
        auto control = s.addObject(1, 0, 0);
        control->hasLayerRange = 1;
        control->effects = { group };
    });
    auto left = h.addImage(2, 0, 0, h.solidImage("red", 16, 16, 255, 0, 0));
    auto right = h.addImage(3, 0, 0, h.solidImage("green", 16, 16, 0, 255, 0));
    auto after = h.addImage(4, 0, 0, h.solidImage("blue", 8, 8, 0, 0, 255));
    // Left spans -16 to 0 and right 0 to 16, so the 16 pixel mask cuts through both. The blue
    // object lies from 16 to 24, fully outside the mask, and would vanish if it were masked too.
    h.change([&](Edit::Scene&) {
        RenderHarness::set(RenderHarness::outputOf(*left).x, -8);
        RenderHarness::set(RenderHarness::outputOf(*right).x, 8);
        RenderHarness::set(RenderHarness::outputOf(*after).x, 20);
    });
    EXPECT_TRUE(TestSupport::imageMatches(
        "clipping-group", h.render(0),
        [](uint32_t x, uint32_t y) {
            if (inBox(x, y, 20, 0, 8, 8))
                return blue; // beyond the group's range
            if (!inBox(x, y, 0, 0, 16, 16))
                return clear;
            // Inside the mask the right half is green and the left half red. Had the mask ended
            // after the first object, green would reach on to 16.
            return inBox(x, y, 8, 0, 16, 16) ? green : red;
        },
        RenderHarness::frameTolerance));
}

TEST_F(RenderGoldenTest, AClippingObjectWithNothingAfterItLeavesTheFrameUnchanged)
{
    auto& h = harness(W, H);
    h.addImage(0, 0, 0, h.solidImage("blue", W, H, 0, 0, 255));
    auto mask = h.addImage(1, 0, 0, h.solidImage("white", 16, 16, 255, 255, 255));
    // Nothing lies above the mask. The uniform blue expected below means that it neither shows its
    // own white nor cuts into the layer under it.
    h.change([&](Edit::Scene&) { mask->clipping = 1; });
    EXPECT_TRUE(TestSupport::imageMatches(
        "clipping-alone", h.render(0), TestSupport::uniform(blue), RenderHarness::frameTolerance));
}

TEST_F(RenderGoldenTest, FilterObjectsApplyToTheObjectBelowUntilAnInputObjectEndsTheChain)
{
    auto& h = harness(W, H);
    auto left = h.addImage(0, 0, 0, h.solidImage("red", 8, 8, 255, 0, 0));
    auto right = h.addImage(2, 0, 0, h.solidImage("green", 8, 8, 0, 255, 0));
    h.change([&](Edit::Scene&) {
        RenderHarness::set(RenderHarness::outputOf(*left).x, -16);
        RenderHarness::set(RenderHarness::outputOf(*right).x, 16);
    });
    auto halfAlpha = [] {
        auto alpha = std::make_shared<Effect::BasicAlpha>();
        return alpha;
    };
    // Layer 1 (between them) is a filter object; layer 3 is another one, after the green
    // object. Layer 2's input ends the chain of the red object.
    auto first = halfAlpha();
    auto second = halfAlpha();
    h.addFilterObject(1, 0, 0, { first });
    h.addFilterObject(4, 0, 0, { second }); // layer 3 empty: it does not end the chain
    // The filters were sized to their objects' sections when these were added, so set reaches each
    // value. The test keeps its own pointers to them in order to change them later.
    h.change([&](Edit::Scene&) {
        RenderHarness::set(first->transparency, 50);
        RenderHarness::set(second->transparency, 75);
    });
    // Transparency 50 leaves half and 75 leaves a quarter. If the red object's chain ran on past
    // layer 2, it would get both filters and end at 0.5 × 0.25 = 0.125.
    const Rgba halfRed { 0.5f, 0, 0, 0.5f };
    const Rgba quarterGreen { 0, 0.25f, 0, 0.25f };
    // The frame shows the red object on the left in that colour, the green one as the
    // second filter object leaves it.
    const auto showsLeft = [&](const char* name, const Rgba& left) {
        return TestSupport::imageMatches(
            name, h.render(0),
            [&](uint32_t x, uint32_t y) {
                if (inBox(x, y, -16, 0, 8, 8))
                    return left;
                return inBox(x, y, 16, 0, 8, 8) ? quarterGreen : clear;
            },
            RenderHarness::frameTolerance);
    };
    EXPECT_TRUE(showsLeft("filter-objects", halfRed));

    // A filter object whose effects are all disabled is passed over.
    h.change([&](Edit::Scene&) { first->disable = 1; });
    EXPECT_TRUE(showsLeft("filter-disabled", red));
}

// Paints its picture red where it lies, as a filter drawing on its object's image does.
class PaintingFilter : public Effect::EffectBase {
public:
    PaintingFilter()
        : EffectBase(L"塗る", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<PaintingFilter>(); }
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        Effect::RenderContext&, std::unique_ptr<Media::ResourceBuffer> image) override
    {
        const float colour[4] = { 1, 0, 0, 1 };
        // Clears the texture it was given in place instead of making a new one, so any other
        // holder of that texture would see the red too.
        Platform::Gpu::Context::current().clear(image->getTexture(), colour);
        // Ownership goes back to the caller with the same buffer, now changed.
        return image;
    }
};

TEST_F(RenderGoldenTest, AFilterPaintingOnACachedStillLeavesTheStillAsItWasForLaterFrames)
{
    auto& h = harness(W, H);
    // The range covers all three frames rendered below, so they show the same still.
    auto object = h.addImage(0, 0, 10, h.solidImage("blue", 8, 8, 0, 0, 255));
    const auto box = [](const Rgba& inside) {
        // Captures the colour by value because the returned function outlives the reference
        // parameter.
        return [inside](uint32_t x, uint32_t y) { return inBox(x, y, 0, 0, 8, 8) ? inside : clear; };
    };
    // Rendered before the filter exists, so the image has already been loaded once when the filter
    // comes to paint.
    EXPECT_TRUE(TestSupport::imageMatches("still", h.render(0), box(blue), RenderHarness::frameTolerance));
    auto painting = std::make_shared<PaintingFilter>();
    h.addEffect(*object, painting);
    EXPECT_TRUE(TestSupport::imageMatches("painted", h.render(1), box(red), RenderHarness::frameTolerance));
    // Disabled rather than removed, so the object and its file stay the same. Red on frame 2 would
    // mean that the filter had painted the stored still and not a copy of it.
    h.change([&](Edit::Scene&) { painting->disable = 1; });
    EXPECT_TRUE(TestSupport::imageMatches("still-again", h.render(2), box(blue), RenderHarness::frameTolerance));
}

TEST_F(RenderGoldenTest, HiddenLayersAndLayerOffsets)
{
    auto& h = harness(W, H);
    auto object = h.addImage(0, 0, 0, h.solidImage("red", 8, 8, 255, 0, 0));
    // The object's own position stays 0, so the whole shift to (10, 4) comes from its layer.
    h.change([&](Edit::Scene& s) {
        s.expandLayer(0).layer->x = 10;
        s.expandLayer(0).layer->y = 4;
    });
    EXPECT_TRUE(TestSupport::imageMatches(
        "layer-offset", h.render(0), [](uint32_t x, uint32_t y) { return inBox(x, y, 10, 4, 8, 8) ? red : clear; },
        RenderHarness::frameTolerance));
    // The offset is still set; hiding the layer has to remove the object altogether, not move it
    // back.
    h.change([&](Edit::Scene& s) { s.expandLayer(0).layer->hide = 1; });
    EXPECT_TRUE(TestSupport::imageMatches(
        "layer-hidden", h.render(0), TestSupport::uniform(clear), RenderHarness::frameTolerance));
    (void)object;
}

// Turns about the x and y axes without a camera, seen from 1024 pixels in front: a half
// turn mirrors the image about its centre point, a partial turn foreshortens it, and a
// quarter turn shows it edge on.
TEST_F(RenderGoldenTest, RotationsAboutXAndYWithoutACameraTurnTheObjectInDepth)
{
    struct Row {
        const char* name;
        int size; // of the square image
        std::function<void(Effect::VideoOutput&)> set;
        float cx, cy, w, h; // the box expected on screen
    };
    const Row rows[] = {
        { "x-half-turn", 8,
            [](Effect::VideoOutput& o) {
                // With the centre at 4 and no turn the image would lie at -4, as in the centre row
                // of the transform test. The half turn mirrors it about that point to +4, so a
                // turn that did nothing would be noticed.
                RenderHarness::set(o.rotationX, 180);
                RenderHarness::set(o.centerY, 4);
            },
            0, 4, 8, 8 },
        { "y-half-turn", 8,
            [](Effect::VideoOutput& o) {
                // The same check along x: the box has to land at +4, not at -4.
                RenderHarness::set(o.rotationY, 180);
                RenderHarness::set(o.centerX, 4);
            },
            4, 0, 8, 8 },
        // 16 × cos 60°; the near and far edges differ by under a pixel in perspective.
        { "x-60", 16, [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationX, 60); }, 0, 0, 16, 8 },
        { "y-60", 16, [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationY, 60); }, 0, 0, 8, 16 },
        { "x-quarter", 16, [](Effect::VideoOutput& o) { RenderHarness::set(o.rotationX, 90); }, 0, 0, 16, 0 },
    };
    auto& h = harness(W, H);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        h.change([](Edit::Scene& s) { s.clearAll(); });
        auto object = h.addImage(0, 0, 0,
            h.solidImage(
                "red-" + std::to_string(row.size) + "x" + std::to_string(row.size), row.size, row.size, 255, 0, 0));
        h.change([&](Edit::Scene&) { row.set(RenderHarness::outputOf(*object)); });
        EXPECT_TRUE(TestSupport::imageMatches(
            std::string("turn-") + row.name, h.render(0),
            [&](uint32_t x, uint32_t y) {
                // The quarter turn expects height 0. The core then has height -2 and holds no
                // pixel, and the open band is 2 high, so rows 23 and 24 may hold anything while
                // the rest must be clear.
                if (inBox(x, y, row.cx, row.cy, row.w - 2, row.h - 2))
                    return red;
                return inBox(x, y, row.cx, row.cy, row.w + 2, row.h + 2) ? TestSupport::anything : clear;
            },
            RenderHarness::frameTolerance));
    }
}

} // namespace
} // namespace RenderTest
