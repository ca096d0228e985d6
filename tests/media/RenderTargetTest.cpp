// Drawing on a window's picture: nested scopes, clipping, origins, shapes, and the
// temporary strip a pane saves and restores.
#include "media/RenderTarget.h"

#include <gtest/gtest.h>

#include "media/WindowTemporaryImage.h"
#include "media/WindowTemporaryImageProbe.h"
#include "platform/paint/CanvasPixel.h"

namespace Media {
namespace {

// Draws through a pane onto a 40 by 30 canvas and reads single pixels back to see what was
// covered. The pane draws by way of the window, which points at the canvas. beginDraw() raises the
// window's nesting count and returns a scope that must be handed to endDrawScope(), inner scopes
// before outer ones. The drawing tests read pixels only after the count is back at zero. The last
// tests save a strip of the picture and put it back, inside and outside an open scope.
float alphaAt(const Platform::Paint::Canvas& canvas, uint32_t x, uint32_t y)
{
    float value[4];
    TestSupport::canvasPixel(canvas, x, y, value);
    return value[3];
}

// Used where the whole picture is opaque: alpha would not change there, but red tells the picture
// from a blue marker.
float redAt(const Platform::Paint::Canvas& canvas, uint32_t x, uint32_t y)
{
    float value[4];
    TestSupport::canvasPixel(canvas, x, y, value);
    return value[0];
}

constexpr Platform::Paint::Colour red { 1, 0, 0, 1 };

class RenderTargetTest : public ::testing::Test {
protected:
    // The order of these members matters: the window takes the address of the picture and the pane
    // is built from the window, so each must be declared after the one it uses.
    Platform::Paint::Canvas picture { 40, 30, Platform::Paint::CanvasFormat::colour };
    RenderTargetWindow window { &picture, 0 };
    RenderTarget pane { window };
};

TEST_F(RenderTargetTest, NestedScopesOpenDrawingOnceAndClip)
{
    const auto outer = pane.beginDraw(0, 0, 40, 30, true);
    EXPECT_TRUE(outer.clip);
    // The numbers are left, top, right and bottom, with the right edge outside: x from 10 to 20
    // covers pixels 10 to 19, which is why 9 and 20 stay empty below.
    const auto inner = pane.beginDraw(10, 5, 20, 15, false);
    EXPECT_EQ(window.nesting, 2);
    EXPECT_EQ(pane.originX, 10);
    // Filling far beyond the scope stays inside its rectangle.
    pane.fillRectangle(-100, -100, 100, 100, red);
    pane.endDrawScope(inner);
    EXPECT_EQ(pane.originX, 0);
    pane.endDrawScope(outer);
    EXPECT_EQ(window.nesting, 0);
    EXPECT_EQ(alphaAt(picture, 15, 10), 1.0f);
    EXPECT_EQ(alphaAt(picture, 9, 10), 0.0f);
    EXPECT_EQ(alphaAt(picture, 20, 10), 0.0f);
}

TEST_F(RenderTargetTest, AbsoluteScopeOnTheSameRectanglePushesNoClip)
{
    // The pane's own rectangle is made equal to the one passed to beginDraw(), which makes a clip
    // needless. The scope still counts as a level and has to be ended.
    pane.x = 0;
    pane.y = 0;
    pane.width = 40;
    pane.height = 30;
    const auto scope = pane.beginDraw(0, 0, 40, 30, true);
    EXPECT_FALSE(scope.clip);
    pane.endDrawScope(scope);
    EXPECT_EQ(window.nesting, 0);
}

TEST_F(RenderTargetTest, RectangleOutlineSitsOnPixelCentresFromTheOrigin)
{
    const auto scope = pane.beginDraw(5, 5, 40, 30, true);
    pane.drawRectangle(0, 0, 10, 10, red, 1, Platform::Paint::LineStyle::flat);
    pane.endDrawScope(scope);
    // (5.5, 5.5)–(14.5, 14.5): whole pixels on the outline, none just outside.
    EXPECT_NEAR(alphaAt(picture, 5, 8), 1.0f, 0.01f);
    EXPECT_NEAR(alphaAt(picture, 14, 8), 1.0f, 0.01f);
    EXPECT_NEAR(alphaAt(picture, 4, 8), 0.0f, 0.01f);
    EXPECT_NEAR(alphaAt(picture, 15, 8), 0.0f, 0.01f);
    // The middle stays empty, as only the outline is drawn.
    EXPECT_NEAR(alphaAt(picture, 9, 9), 0.0f, 0.01f);
}

TEST_F(RenderTargetTest, ShapesMapTheirPartsIntoTheRectangle)
{
    RenderTarget::Shape stop;
    // Parts are given as fractions of the target rectangle: the left edge is 0.25 * 20 = 5, so
    // pixel 10 is covered and pixel 2 is not.
    stop.rectangles = { { 0.25f, 0.25f, 0.75f, 0.75f } };
    RenderTarget::Shape play;
    play.hasTriangle = true;
    // Drawn at x = 20 with width 20, the triangle runs from 20 + 0.3 * 20 = 26 to its tip at 20 +
    // 0.75 * 20 = 35; pixel 38 lies beyond it.
    play.triangle[0] = { 0.3, 0.2 };
    play.triangle[1] = { 0.3, 0.8 };
    play.triangle[2] = { 0.75, 0.5 };
    RenderTarget::Shape minus;
    // In the 40 by 20 rectangle at y = 10 the line runs from x = 11.2 to 28.8 at y = 10 + 0.5 * 20
    // = 20.
    minus.lines = { { 0.28f, 0.5f, 0.72f, 0.5f, 0.1f } };
    const auto scope = pane.beginDraw(0, 0, 40, 30, true);
    pane.fillShape(stop, 0, 0, 20, 20, red);
    pane.fillShape(play, 20, 0, 20, 20, red);
    pane.fillShape(minus, 0, 10, 40, 20, red);
    pane.endDrawScope(scope);
    EXPECT_EQ(alphaAt(picture, 10, 10), 1.0f);
    EXPECT_EQ(alphaAt(picture, 2, 2), 0.0f);
    EXPECT_EQ(alphaAt(picture, 28, 10), 1.0f);
    EXPECT_EQ(alphaAt(picture, 38, 2), 0.0f);
    EXPECT_EQ(alphaAt(picture, 20, 20), 1.0f);
}

TEST_F(RenderTargetTest, TemporaryImageRestoresTheStrip)
{
    picture.clear({ 1, 0, 0, 1 });
    pane.x = 10;
    pane.y = 0;
    WindowTemporaryImage temporary;
    temporary.pushImage(pane, 5, 4, 30);
    const Platform::Paint::Canvas* first = WindowTemporaryImageProbe::getBitmap(temporary);
    // The strip is relative to the pane: 10 + 6 puts it at x = 16 to 20, where the marker is
    // painted. This second push replaces the first, with no pop between them.
    temporary.pushImage(pane, 6, 4, 30);
    EXPECT_EQ(WindowTemporaryImageProbe::getBitmap(temporary), first); // same size: the bitmap is kept
    // A marker painted over the strip, then the strip drawn back.
    picture.fillRect(16, 0, 20, 30, { 0, 0, 1, 1 });
    EXPECT_EQ(redAt(picture, 17, 5), 0.0f);
    temporary.popImage();
    EXPECT_EQ(redAt(picture, 17, 5), 1.0f);
    EXPECT_EQ(window.nesting, 0);
    // A new height needs a new bitmap, so the kept one must not be used again here.
    temporary.pushImage(pane, 6, 4, 20);
    EXPECT_EQ(WindowTemporaryImageProbe::getBitmap(temporary)->height(), 20u);
}

TEST_F(RenderTargetTest, TemporaryImageInsideAnOpenLevelKeepsDrawingOpen)
{
    WindowTemporaryImage temporary;
    temporary.pushImage(pane, 0, 4, 4);
    const auto scope = pane.beginDraw(0, 0, 40, 30, true);
    // The strip was saved with no level open but is put back inside one. The pop must leave that
    // level's count at 1 for endDrawScope() to close.
    temporary.popImage();
    EXPECT_EQ(window.nesting, 1);
    pane.endDrawScope(scope);
    EXPECT_EQ(window.nesting, 0);
}

} // namespace
} // namespace Media
