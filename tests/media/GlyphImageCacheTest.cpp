// Glyphs drawn once and placed again: every setting that changes the picture keeps
// its own image, and the kept pictures stay within the budget, oldest out first.
#include "media/GlyphImageCache.h"

#include <gtest/gtest.h>

#include "media/FontManager.h"
#include "media/TextDraw.h"

namespace Media {
namespace {

const FontManager& fonts()
{
    static const FontManager manager("en-US", L"Noto Sans CJK JP");
    return manager;
}

// The drawn text's pixels.
std::vector<uint8_t> drawn(const TextDrawSettings& settings)
{
    TextDraw draw(fonts(), settings);
    const Platform::Paint::Canvas canvas = draw.drawCanvas({});
    return { canvas.bits(), canvas.bits() + size_t { canvas.width() } * canvas.height() * 8 };
}

TEST(GlyphImageCache, EachSettingOfAGlyphKeepsItsOwnPicture)
{
    TextDrawSettings base;
    base.text = L"■";
    base.fontName = L"Noto Sans CJK JP";
    base.size = 24;
    struct Case {
        const char* name;
        void (*change)(TextDrawSettings&);
    };
    const Case cases[] = {
        { "colour", [](TextDrawSettings& s) { s.colour[1] = 0; } },
        { "edge colour",
            [](TextDrawSettings& s) {
                s.edgeRatio = 0.2f;
                s.secondaryColour[2] = 1;
            } },
        { "size", [](TextDrawSettings& s) { s.size = 30; } },
        { "shadow", [](TextDrawSettings& s) { s.shadowFactor = 1; } },
    };
    for (const Case& c : cases) {
        GlyphImageCache::instance().clear();
        const std::vector<uint8_t> first = drawn(base);
        TextDrawSettings changed = base;
        c.change(changed);
        const std::vector<uint8_t> second = drawn(changed);
        GlyphImageCache::instance().clear();
        EXPECT_EQ(second, drawn(changed)) << c.name;
        EXPECT_NE(first, second) << c.name;
    }
}

TEST(GlyphImageCache, ThePicturesStayWithinTheBudget)
{
    GlyphImageCache cache;
    // Three pictures fit into the budget, a fourth does not.
    const uint32_t side = 1500;
    const auto picture = std::make_shared<Platform::Paint::Canvas>(side, side, Platform::Paint::CanvasFormat::colour);
    GlyphImageCache::Key key;
    for (uint32_t glyph = 0; glyph < 4; ++glyph) {
        key.glyph = glyph;
        cache.store(key, { picture, 0, 0 });
    }
    GlyphImageCache::Image found;
    key.glyph = 0;
    EXPECT_FALSE(cache.find(key, found)); // the oldest made room
    for (uint32_t glyph = 1; glyph < 4; ++glyph) {
        key.glyph = glyph;
        EXPECT_TRUE(cache.find(key, found)) << glyph;
        EXPECT_EQ(found.canvas, picture);
    }
}

} // namespace
} // namespace Media
