// The icon-button glyphs drawn through the render target, compared with their golden.
#include "media/ControlGlyphs.h"

#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "platform/paint/CanvasPixel.h"

namespace Media {
namespace {

TEST(ControlGlyphsTest, EveryGlyphMatchesItsGolden)
{
    constexpr uint32_t cell = 24;
    // One row of square cells, one per glyph. A new glyph widens the picture, so the golden has to
    // be made again with it.
    Platform::Paint::Canvas picture(cell * ControlGlyphs::count, cell, Platform::Paint::CanvasFormat::colour);
    picture.clear({ 0.1f, 0.1f, 0.1f, 1 });
    RenderTargetWindow window { &picture, 0 };
    RenderTarget target(window);
    const auto scope = target.beginDraw(0, 0, static_cast<int32_t>(picture.width()), cell, true);
    // The cast relies on the glyph values running from 0 to count - 1 without gaps; glyph n starts
    // at x = 24n.
    for (int glyph = 0; glyph < ControlGlyphs::count; ++glyph)
        target.fillShape(ControlGlyphs::get(static_cast<ControlGlyphs::Glyph>(glyph)), static_cast<float>(glyph * cell),
            0, cell, cell, { 0.9f, 0.9f, 0.9f, 1 });
    // The drawing scope is closed before the pixels are read back.
    target.endDrawScope(scope);
    // The image starts with no pixels and is filled by appending, so the rows must be the outer
    // loop to give row-major order.
    TestSupport::Image image(picture.width(), picture.height(), {});
    for (uint32_t y = 0; y < picture.height(); ++y)
        for (uint32_t x = 0; x < picture.width(); ++x) {
            float p[4];
            TestSupport::canvasPixel(picture, x, y, p);
            image.pixels.push_back({ p[0], p[1], p[2], p[3] });
        }
    EXPECT_TRUE(MediaTest::matchesGolden("control-glyphs", image, 0.02f));
}

} // namespace
} // namespace Media
