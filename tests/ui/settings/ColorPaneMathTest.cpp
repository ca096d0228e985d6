// The colour pane's arithmetic without a window: the circle's geometry, hit test, drag
// values and picture bytes, the pane's layout, the swatch grid and the outline greys.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/settings/EffectColorCircleControl.h"
#include "ui/settings/EffectColorPaletteControl.h"
#include "ui/settings/EffectColorSettingComponent.h"

namespace {

using Circle = Component::EffectColorCircleControl;
using Pane = Component::EffectColorSettingComponent;

// The ring's diameter d is the smaller side less 2, so 200 x 102 gives 100, and the square sits
// inside it at offset o: 25 + 49 + 25 = 99, a rounding pixel short of 100. When no square fits,
// the ring goes too, and d, r and q are 0 together.
TEST(ColorCircleMath, GeometryFollowsTheSmallerSideAndVanishesWhenTheSquareHasNoPixels)
{
    struct Case {
        int w, h;
        // Filled by position, in the order d, r, q, o, lx, ly, so reordering the fields of
        // Geometry would shift the rows below without a compile error.
        Circle::Geometry expected;
    };
    const Case cases[] = {
        { 2, 100, { 0, 0, 0, 1, 1, 50 } }, // under 3 pixels: nothing
        { 8, 8, { 0, 0, 0, 0, 4, 4 } }, // a ring of 6 leaves no square
        { 12, 12, { 10, 1, 1, 4, 1, 1 } }, // the smallest square, one pixel
        { 18, 18, { 16, 2, 4, 6, 1, 1 } }, { 102, 102, { 100, 12, 49, 25, 1, 1 } },
        { 200, 102, { 100, 12, 49, 25, 50, 1 } }, // centred across
    };
    for (const Case& c : cases) {
        const Circle::Geometry g = Circle::layout(c.w, c.h);
        EXPECT_EQ(g.d, c.expected.d) << c.w << "x" << c.h;
        EXPECT_EQ(g.r, c.expected.r) << c.w << "x" << c.h;
        EXPECT_EQ(g.q, c.expected.q) << c.w << "x" << c.h;
        // With d at 0 there is nothing to place, so o, lx and ly are not compared and their
        // numbers in the first two rows carry no meaning.
        if (g.d > 0) {
            EXPECT_EQ(g.o, c.expected.o) << c.w << "x" << c.h;
            EXPECT_EQ(g.lx, c.expected.lx) << c.w << "x" << c.h;
            EXPECT_EQ(g.ly, c.expected.ly) << c.w << "x" << c.h;
        }
    }
}

// At (132, 51) the radius is 32, which is 6 short of the band's inner 38, while the square ends at
// 75 + 49 = 124, 8 away, so the ring wins. One pixel further left both distances are 7 and the
// square takes the tie.
TEST(ColorCircleMath, HitTestTakesTheNearerPartWithinEightPixelsAndTheSquareOnATie)
{
    // 200 x 102: ring diameter 100 from x 50, band radii 38..50 around (100, 51); the
    // square spans 75..124 across.
    const Circle::Geometry g = Circle::layout(200, 102);
    struct Case {
        int x, y;
        Circle::Part expected;
        const char* why;
    };
    const Case cases[] = {
        { 100, 51, Circle::square, "the centre" },
        { 145, 51, Circle::ring, "inside the band" },
        { 158, 51, Circle::ring, "8 pixels outside the band" },
        { 159, 51, Circle::none, "9 pixels outside the band" },
        { 132, 51, Circle::ring, "6 inside the band, 8 right of the square" },
        { 131, 51, Circle::square, "7 from both: the square" },
        { 130, 51, Circle::square, "8 from the band, 6 from the square" },
        { 0, 0, Circle::none, "the control's corner" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Circle::hitTest(g, c.x, c.y), c.expected) << c.why;
    EXPECT_EQ(Circle::hitTest(Circle::layout(8, 8), 4, 4), Circle::none) << "no square: no part at all";
}

// The direction gives a fraction of a turn, the base adds base / 360, and the sum wraps: left with
// base 60 is 0.75 + 0.1667 = 11/12. The top with base 360 has to come out as 0, not 1.
TEST(ColorCircleMath, TheRingGivesTheHueClockwiseFromTheTopTurnedByTheBaseAngle)
{
    const Circle::Geometry g = Circle::layout(102, 102); // centre (51, 51)
    struct Case {
        int x, y;
        float base;
        float hue;
    };
    const Case cases[] = {
        { 51, 5, 0, 0.0f }, // top, red
        { 97, 51, 0, 0.25f }, // right
        { 51, 97, 0, 0.5f }, // bottom
        { 5, 51, 0, 0.75f }, // left
        { 51, 5, 60, 1.0f / 6 }, // top with the default base: yellow
        { 5, 51, 60, 11.0f / 12 },
        { 51, 5, 360, 0.0f },
    };
    for (const Case& c : cases) {
        const auto hue = Circle::ringHue(g, c.x, c.y, c.base);
        ASSERT_TRUE(hue);
        EXPECT_NEAR(*hue, c.hue, 1e-5f) << c.x << "," << c.y << " base " << c.base;
    }
    EXPECT_FALSE(Circle::ringHue(g, 51, 51, 60)) << "the exact centre has no direction";
}

// The divisor is the side less one, so that the last pixel reaches the full value: the square
// covers 26 to 74, and (50, 50) gives 24 / 48 = 0.5 both ways.
TEST(ColorCircleMath, TheSquareGivesSaturationAcrossAndValueUpLimitedToItsEdges)
{
    const Circle::Geometry g = Circle::layout(102, 102); // square 49 from (26, 26)
    struct Case {
        int x, y;
        float s, v;
    };
    const Case cases[] = {
        { 26, 26, 0, 1 }, // top left: white
        { 74, 26, 1, 1 }, // top right: the pure hue
        { 26, 74, 0, 0 }, // bottom: black
        { 50, 50, 0.5f, 0.5f },
        { 0, 200, 0, 0 }, // beyond the edges
        { 200, -50, 1, 1 },
    };
    for (const Case& c : cases) {
        const auto [s, v] = Circle::squareValues(g, c.x, c.y);
        EXPECT_NEAR(s, c.s, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(v, c.v, 1e-6f) << c.x << "," << c.y;
    }
}

TEST(ColorCircleMath, ThePictureBytesOfASmallCircle)
{
    // Diameter 16, ring 2 wide (radii 6..8 around (8, 8)), square 4 from (6, 6).
    const Circle::Geometry g = Circle::layout(18, 18);
    // The picture is d x d pixels of four bytes, r, g, b, a, without the control's margin, so lx
    // and ly play no part in the indices. The 0 is the hue of the square, the 60 the base angle of
    // the ring.
    const std::vector<uint8_t> image = Circle::buildImage(g, 0.0f, 60.0f);
    ASSERT_EQ(image.size(), 16u * 16 * 4);
    struct Case {
        int row, column;
        uint8_t r, g, b, a;
        const char* why;
    };
    // Row 2, column 12 lies 4 right of and 6 above the centre: the radius is 7.21, 0.79 short of
    // the edge, so alpha is 201. The hue is 33.7 + 60 = 93.7 degrees, where red is 0.44, and 0.44
    // * 201 gives 88. Row 7, column 7 has s 1/3 and v 2/3: 255 * 2/3 = 170, and 170 * 2/3 = 113.
    const Case cases[] = {
        { 1, 8, 255, 255, 0, 255, "top of the band: yellow with the base of 60" },
        { 0, 8, 0, 0, 0, 0, "on the outer edge: faded out" },
        { 15, 8, 0, 0, 255, 255, "bottom of the band: blue, 180 degrees on from yellow" },
        { 2, 8, 0, 0, 0, 0, "6 from the centre, the inner edge: faded out" },
        { 8, 14, 0, 0, 0, 0, "the inner edge on the right" },
        { 2, 12, 88, 201, 0, 201, "near the outer edge: yellow-green at alpha 201, premultiplied" },
        { 0, 0, 0, 0, 0, 0, "corner: outside" },
        { 6, 6, 255, 255, 255, 255, "square top left: white" },
        { 6, 9, 255, 0, 0, 255, "square top right: the hue, red" },
        { 9, 6, 0, 0, 0, 255, "square bottom: black" },
        { 7, 7, 170, 113, 113, 255, "a third into the square each way" },
    };
    for (const Case& c : cases) {
        const uint8_t* p = &image[(size_t(c.row) * 16 + size_t(c.column)) * 4];
        EXPECT_EQ(p[0], c.r) << c.why;
        EXPECT_EQ(p[1], c.g) << c.why;
        EXPECT_EQ(p[2], c.b) << c.why;
        EXPECT_EQ(p[3], c.a) << c.why;
    }
    // The band is premultiplied: no channel exceeds its alpha.
    for (size_t i = 0; i < image.size(); i += 4)
        ASSERT_LE(std::max({ image[i], image[i + 1], image[i + 2] }), image[i + 3]) << "pixel " << i / 4;
}

TEST(ColorCircleMath, BytesRoundHalfToEven)
{
    // Rounding halves up would turn 0.5, 2.5, 12.5 and 254.5 into 1, 3, 13 and 255; 1.5 and 127.5
    // go up under either rule.
    const std::pair<float, float> cases[] = { { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 2 }, { 12.5f, 12 }, { 127.5f, 128 },
        { 254.5f, 254 }, { 12.4f, 12 }, { 12.6f, 13 } };
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(Circle::roundEven(value), rounded) << value;
    // A square of 103 pixels: five rows from its bottom the white column is 255 * 5 / 102
    // = 12.5, which is 12, not 13.
    Circle::Geometry g;
    g.d = 107;
    g.q = 103;
    g.o = 2;
    const std::vector<uint8_t> image = Circle::buildImage(g, 0.0f, 60.0f);
    // Row 97 of the square is five above its last row, 102, and in column 0 the saturation is 0,
    // so all three channels equal the value alone. 107 is the picture's width in pixels.
    const uint8_t* p = &image[(size_t(g.o + 97) * 107 + size_t(g.o)) * 4];
    EXPECT_EQ(p[0], 12);
    EXPECT_EQ(p[1], 12);
    EXPECT_EQ(p[2], 12);
}

TEST(ColorPaneMath, TheLayoutPlacesTwoColumnsOfRowsOrOneWhenTooNarrow)
{
    using Rect = Pane::Rect;
    // The last argument, needed, decides between one column and two. At 400 wide two columns get
    // (400 - 72 - 8) / 2 = 160 each, enough for 100; at 200 they would get 60, so hsv is all -1.
    // The x of -164 counts from the right edge: 400 - 164 = 236 = 72 + 160 + 4.
    struct Case {
        int w, ht, needed;
        Pane::Layout expected;
    };
    // Margin 4, row height 20: pitch 22, swatch 68, rows from y 28.
    const Case cases[] = {
        { 400, 300, 100,
            { { 4, 28, 68, 68 }, { 72, 28, 160, 68 }, { -164, 28, 160, 68 }, { 2, 102, 196, 196 },
                { 202, 102, 196, 196 } } },
        { 200, 300, 100,
            { { 4, 28, 68, 68 }, { 72, 28, -4, 68 }, { -1, -1, -1, -1 }, { 2, 102, 96, 96 }, { 102, 102, 96, 96 } } },
        { 400, 150, 100, // short: the circle takes the height left
            { { 4, 28, 68, 68 }, { 72, 28, 160, 68 }, { -164, 28, 160, 68 }, { 2, 102, 46, 46 },
                { 52, 102, 46, 46 } } },
        { 10, 10, 100,
            { { 4, 28, 68, 68 }, { 72, 28, -4, 68 }, { -1, -1, -1, -1 }, { 2, 102, 1, 1 }, { 7, 102, 1, 1 } } },
    };
    for (const Case& c : cases) {
        // Circle and palette share one side, the smaller of half the width less 4 and the height
        // left below y 102 less 2, but at least 1. At 400 x 150 that is 46, and the palette starts
        // at 2 + 46 + 4 = 52.
        const Pane::Layout l = Pane::computeLayout(c.w, c.ht, 4, 20, c.needed);
        EXPECT_EQ(l.preview, c.expected.preview) << c.w << "x" << c.ht;
        EXPECT_EQ(l.rgb, c.expected.rgb) << c.w << "x" << c.ht;
        EXPECT_EQ(l.hsv, c.expected.hsv) << c.w << "x" << c.ht;
        EXPECT_EQ(l.circle, c.expected.circle) << c.w << "x" << c.ht;
        EXPECT_EQ(l.palette, c.expected.palette) << c.w << "x" << c.ht;
    }
    (void)Rect {};
}

TEST(ColorPaneMath, SwatchesOfTheGridAndTheOutlineGreys)
{
    using Palette = Component::EffectColorPaletteControl;
    struct Hit {
        int x, y, w, h, index;
    };
    // Swatches count row by row, eight to a row. In 160 pixels each is 20 wide, so (25, 45) is
    // column 1 of row 2: 2 * 8 + 1 = 17.
    const Hit hits[] = {
        { 0, 0, 160, 160, 0 }, { 159, 0, 160, 160, 7 }, { 0, 159, 160, 160, 56 }, { 159, 159, 160, 160, 63 },
        { 25, 45, 160, 160, 17 }, { -5, 500, 160, 160, 56 }, // limited to the grid
    };
    for (const Hit& h : hits)
        EXPECT_EQ(Palette::swatchAt(h.x, h.y, h.w, h.h), h.index) << h.x << "," << h.y;
    struct Grey {
        Pane::Color colour;
        float grey;
    };
    const Grey greys[] = {
        { { 1, 1, 1, 1 }, 0.34f }, { { 0, 0, 0, 1 }, 0.66f },
        { { 0.5f, 0.5f, 0.5f, 1 }, 0.2f }, // 0.5 - 0.66 is limited to 0.2
        { { 0.2f, 0.2f, 0.2f, 1 }, 0.8f }, // 0.86 is limited to 0.8
    };
    for (const Grey& g : greys)
        EXPECT_NEAR(Pane::contrastGrey(g.colour), g.grey, 1e-5f) << g.colour.r;
    std::wstring name, label;
    Palette::splitName(L"warm.autumn", name, label);
    EXPECT_EQ(name, L"autumn");
    EXPECT_EQ(label, L"warm");
    EXPECT_EQ(Palette::fullName(name, label), L"warm.autumn");
    // The strings still hold autumn and warm here, so this also shows that a name without a dot
    // empties the label instead of leaving the old one.
    Palette::splitName(L"plain", name, label);
    EXPECT_EQ(name, L"plain");
    EXPECT_EQ(label, L"");
    EXPECT_EQ(Palette::fullName(name, label), L"plain");
}

} // namespace
