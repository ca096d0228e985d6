// Canvas drawing: formats, fills, strokes and arcs, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/paint/Canvas.h"
#include "platform/paint/CanvasImage.h"
#include "platform/paint/CanvasPixel.h"

namespace Platform::Paint {
namespace {

float alphaAt(const Canvas& canvas, uint32_t x, uint32_t y)
{
    float value[4];
    TestSupport::canvasPixel(canvas, x, y, value);
    return value[3];
}

TEST(CanvasTest, ColourCanvasHoldsPremultipliedHalfFloats)
{
    Canvas canvas(4, 3, CanvasFormat::colour);
    EXPECT_EQ(canvas.pitch(), 4u * 8u);
    canvas.clear({ 1.0f, 0.5f, 0.0f, 0.5f });
    float value[4];
    TestSupport::canvasPixel(canvas, 3, 2, value);
    EXPECT_NEAR(value[0], 0.5f, 0.002f);
    EXPECT_NEAR(value[1], 0.25f, 0.002f);
    EXPECT_NEAR(value[2], 0.0f, 0.002f);
    EXPECT_NEAR(value[3], 0.5f, 0.002f);
}

TEST(CanvasTest, MaskCanvasHoldsOneByteAPixel)
{
    Canvas canvas(5, 2, CanvasFormat::mask);
    EXPECT_GE(canvas.pitch(), 5u);
    EXPECT_EQ(alphaAt(canvas, 0, 0), 0.0f);
    canvas.fillRect(0, 0, 2, 2, { 0, 0, 0, 1 });
    EXPECT_EQ(alphaAt(canvas, 1, 1), 1.0f);
    EXPECT_EQ(alphaAt(canvas, 3, 1), 0.0f);
}

TEST(CanvasTest, PictureTooLargeToAllocateIsAClearError)
{
    try {
        Canvas canvas(1u << 20, 1u << 20, CanvasFormat::colour);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("1048576x1048576"), std::string::npos) << e.what();
    }
}

TEST(CanvasTest, ZeroSizeCanvasIgnoresDrawing)
{
    Canvas canvas(0, 0, CanvasFormat::colour);
    Path path;
    path.moveTo({ 0, 0 });
    path.lineTo({ 5, 5 });
    canvas.fillPath(path, {});
    canvas.clear({});
    EXPECT_EQ(canvas.width(), 0u);
}

// A full circle of two large arcs between opposite points covers its centre and
// leaves its box's corners empty.
TEST(CanvasTest, TwoLargeArcsMakeACircle)
{
    Canvas canvas(40, 40, CanvasFormat::mask);
    Path path;
    path.moveTo({ 40, 20 });
    path.arcTo({ 0, 20 }, 20, 20, 0, true, true);
    path.arcTo({ 40, 20 }, 20, 20, 0, true, true);
    path.close();
    canvas.fillPath(path, { 0, 0, 0, 1 });
    EXPECT_EQ(alphaAt(canvas, 20, 20), 1.0f);
    EXPECT_EQ(alphaAt(canvas, 20, 1), 1.0f);
    EXPECT_EQ(alphaAt(canvas, 1, 1), 0.0f);
    EXPECT_EQ(alphaAt(canvas, 38, 38), 0.0f);
    // Every arc point lies on the circle.
    for (const Path::Element& element : path.elements()) {
        if (element.verb == Path::Verb::cubicTo) {
            EXPECT_NEAR(std::hypot(element.points[2].x - 20, element.points[2].y - 20), 20.0, 1e-9);
        }
    }
}

// Clockwise on screen (y down) from the right end to the left goes through the bottom.
TEST(CanvasTest, ArcSweepDirectionFollowsTheScreen)
{
    struct Case {
        bool clockwise;
        double expectedMiddleY;
    };
    for (const Case& c : { Case { true, 30 }, Case { false, 10 } }) {
        Path path;
        path.moveTo({ 30, 20 });
        path.arcTo({ 10, 20 }, 10, 10, 0, false, c.clockwise);
        ASSERT_EQ(path.elements().size(), 3u);
        EXPECT_NEAR(path.elements()[1].points[2].y, c.expectedMiddleY, 1e-9) << c.clockwise;
    }
}

TEST(CanvasTest, RadiiTooSmallAreScaledUpToReachTheEnd)
{
    Path path;
    path.moveTo({ 0, 0 });
    path.arcTo({ 10, 0 }, 1, 1, 0, false, true);
    EXPECT_NEAR(path.elements().back().points[2].x, 10, 1e-9);
    for (const Path::Element& element : path.elements()) {
        if (element.verb == Path::Verb::cubicTo) {
            EXPECT_NEAR(std::hypot(element.points[2].x - 5, element.points[2].y), 5.0, 1e-9);
        }
    }
}

TEST(CanvasTest, RoundStrokeCoversTheLineEnds)
{
    Path path;
    path.moveTo({ 10, 10 });
    path.lineTo({ 30, 10 });
    for (const LineStyle style : { LineStyle::flat, LineStyle::round }) {
        Canvas canvas(40, 20, CanvasFormat::mask);
        canvas.strokePath(path, { 0, 0, 0, 1 }, 8, style);
        EXPECT_EQ(alphaAt(canvas, 20, 10), 1.0f);
        EXPECT_EQ(alphaAt(canvas, 7, 10), style == LineStyle::round ? 1.0f : 0.0f);
    }
}

TEST(CanvasTest, CopyFromTakesABoxOfTheSource)
{
    Canvas source(10, 10, CanvasFormat::colour);
    source.fillRect(5, 0, 10, 10, { 0, 1, 0, 1 });
    Canvas strip(4, 10, CanvasFormat::colour);
    strip.clear({ 1, 0, 0, 1 });
    strip.copyFrom(source, 4, 0);
    float value[4];
    TestSupport::canvasPixel(strip, 0, 5, value);
    EXPECT_EQ(value[3], 0.0f);
    TestSupport::canvasPixel(strip, 1, 5, value);
    EXPECT_EQ(value[1], 1.0f);
}

// Random straight RGBA8 pixels, fully clear and fully opaque ones among them.
std::vector<uint8_t> noise(uint32_t width, uint32_t height, std::mt19937& random)
{
    std::vector<uint8_t> pixels(size_t { width } * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<uint8_t>(random());
        const uint32_t kind = random() % 4;
        pixels[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random());
    }
    return pixels;
}

bool sameBits(const Canvas& a, const Canvas& b)
{
    for (uint32_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.bits() + size_t { y } * a.pitch(), b.bits() + size_t { y } * b.pitch(), a.width() * 8u))
            return false;
    return true;
}

// A picture drawn unscaled at whole pixels is blended row by row without the painter;
// it must give QPainter's pixels exactly. A clip over the whole canvas sends the same
// drawing through QPainter, which is the reference. Sizes end part way through the
// blend's two-pixel steps, and places reach past every edge.
TEST(CanvasTest, UnscaledPicturesBlendAsThePainterDoes)
{
    struct Case {
        uint32_t width, height;
        double left, top;
        bool smooth;
    };
    const Case cases[] = {
        { 1, 1, 3, 4, false },
        { 7, 5, 0, 0, false },
        { 8, 6, 2, 1, true },
        { 13, 9, -4, -3, false },
        { 13, 9, 25, 17, false },
        { 40, 30, -5, -2, true },
        { 5, 5, -5, 0, false },
        { 5, 5, 31, 22, false },
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const std::vector<uint8_t> back = noise(31, 22, random);
        const std::vector<uint8_t> front = noise(c.width, c.height, random);
        Canvas picture(c.width, c.height, CanvasFormat::colour);
        picture.drawRgba8(front.data(), c.width, c.height, 0, 0);
        Canvas direct(31, 22, CanvasFormat::colour);
        Canvas painted(31, 22, CanvasFormat::colour);
        for (Canvas* canvas : { &direct, &painted }) {
            canvas->drawRgba8(back.data(), 31, 22, 0, 0);
            // Halves that a sum does not give back unchanged: −0, NaNs, infinities.
            const uint16_t odd[] = { 0x8000, 0x7E01, 0x7D00, 0xFC00, 0x7C00, 0xBC00 };
            for (uint32_t i = 0; i < 31 * 22; i += 5) {
                auto* row = reinterpret_cast<uint16_t*>(canvas->image().image.scanLine(static_cast<int>(i / 31)));
                row[(i % 31) * 4 + i % 4] = odd[i % std::size(odd)];
            }
        }
        direct.drawCanvas(picture, c.left, c.top, c.left + c.width, c.top + c.height, 1, c.smooth);
        painted.beginPaint();
        painted.pushClip(0, 0, 31, 22);
        painted.drawCanvas(picture, c.left, c.top, c.left + c.width, c.top + c.height, 1, c.smooth);
        painted.popClip();
        painted.endPaint();
        EXPECT_TRUE(sameBits(direct, painted)) << c.width << "x" << c.height << " at " << c.left << "," << c.top;
    }
    // A session's own drawing before and after still lands, and a fill drawn over the
    // blended picture covers it.
    Canvas canvas(12, 12, CanvasFormat::colour);
    Canvas red(4, 4, CanvasFormat::colour);
    red.clear({ 1, 0, 0, 1 });
    canvas.beginPaint();
    canvas.fillRect(0, 0, 12, 12, { 0, 0, 1, 1 });
    canvas.drawCanvas(red, 2, 2, 6, 6, 1, false);
    canvas.fillRect(4, 4, 8, 8, { 0, 1, 0, 1 });
    canvas.endPaint();
    float value[4];
    TestSupport::canvasPixel(canvas, 2, 2, value);
    EXPECT_EQ(value[0], 1.0f);
    TestSupport::canvasPixel(canvas, 5, 5, value);
    EXPECT_EQ(value[1], 1.0f);
    TestSupport::canvasPixel(canvas, 10, 10, value);
    EXPECT_EQ(value[2], 1.0f);
}

} // namespace
} // namespace Platform::Paint
