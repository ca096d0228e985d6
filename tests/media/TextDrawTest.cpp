// Text layout and drawing with control tags, timed reveal, vertical and per-character
// text, on the fonts the set-up installs; pictures compared with goldens.
#include "media/TextDraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GoldenImage.h"
#include "GpuMediaTest.h"
#include "media/FontManager.h"
#include "media/ResourceBuffer.h"
#include "media/TextDrawProbe.h"
#include "platform/paint/CanvasPixel.h"
#include "support/LogCapture.h"

namespace Media {
namespace {

const FontManager& fonts()
{
    static const FontManager manager("en-US", L"Noto Sans CJK JP");
    return manager;
}

TextDrawSettings settingsFor(const std::wstring& text, float size = 20)
{
    TextDrawSettings settings;
    settings.text = text;
    settings.fontName = L"Noto Sans CJK JP";
    settings.size = size;
    return settings;
}

struct Measured {
    int32_t characters;
    float width, height;
};

Measured measure(const TextDrawSettings& settings)
{
    TextDraw draw(fonts(), settings);
    draw.drawLines(nullptr);
    return { draw.getCharacterCount(), TextDrawProbe::getWidth(draw), TextDrawProbe::getHeight(draw) };
}

TestSupport::Image toImage(const Platform::Paint::Canvas& canvas)
{
    TestSupport::Image image(canvas.width(), canvas.height(), {});
    for (uint32_t y = 0; y < canvas.height(); ++y)
        for (uint32_t x = 0; x < canvas.width(); ++x) {
            float p[4];
            TestSupport::canvasPixel(canvas, x, y, p);
            image.pixels.push_back({ p[0], p[1], p[2], p[3] });
        }
    return image;
}

class TextDrawGpu : public TestSupport::GpuMediaTest { };

// Text that is not a tag is drawn as characters; a tag is consumed.
TEST(TextDrawTest, TagsThatDoNotMatchAreDrawnAsText)
{
    struct Case {
        const wchar_t* text;
        int32_t characters;
    };
    const Case cases[] = {
        { L"a<x>b", 5 }, // no tag selected by 'x'
        { L"<s.>", 4 }, // a lone point matches but is no number
        { L"<p10>", 5 }, // a position needs x and y
        { L"<w>", 3 }, // a wait needs its value
        { L"a<s30>b", 2 }, { L"<#ff0000,>a", 1 }, { L"<@>a<r>b<c>c", 3 }, { L"<p+10,+0>a", 1 },
        { L"a\x01"
          L"b",
            2 }, // control characters are skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(measure(settingsFor(c.text)).characters, c.characters)
            << testing::PrintToString(std::wstring(c.text));
}

TEST(TextDrawTest, SizeTagScalesAddsAndLimits)
{
    const float one = measure(settingsFor(L"あ")).width;
    EXPECT_NEAR(one, 20, 0.01);
    struct Case {
        const wchar_t* text;
        float width;
    };
    const Case cases[] = {
        { L"<s*2>あ", 40 }, { L"<s+4>あ", 24 }, { L"<s-4>あ", 16 }, { L"<s2000>あ", 1000 },
        { L"<s30>あ<s>あ", 50 }, // an empty size tag restores the object's size
        { L"<s,,B>あ", 20 }, // the style alone keeps the object's size
    };
    for (const Case& c : cases)
        EXPECT_NEAR(measure(settingsFor(c.text)).width, c.width, 0.01) << testing::PrintToString(std::wstring(c.text));
}

TEST(TextDrawTest, PositionTagMovesThePen)
{
    EXPECT_NEAR(measure(settingsFor(L"<p+10,+0>あ")).width, 30, 0.01);
    EXPECT_NEAR(measure(settingsFor(L"あ<p100,0>あ")).width, 120, 0.01);
    // An offset far past any image stops a million pixels away, so every size built on it
    // is still a pixel count.
    EXPECT_NEAR(measure(settingsFor(L"<p+1333333333333333333330,-5,2>あ")).width, 1e6 + 20, 1);
}

TEST(TextDrawTest, LetterAndLineSpacing)
{
    TextDrawSettings settings = settingsFor(L"ああ\nあ");
    const Measured plain = measure(settings);
    settings.letterSpacing = 5;
    settings.lineSpacing = 7;
    const Measured spaced = measure(settings);
    EXPECT_NEAR(spaced.width, plain.width + 5, 0.01);
    EXPECT_NEAR(spaced.height, plain.height + 7, 0.01);
}

TEST(TextDrawTest, ClearTagAtTheEndOfALineLeavesNoEmptyLine)
{
    EXPECT_NEAR(measure(settingsFor(L"ab<c>\ncd")).height, measure(settingsFor(L"ab")).height, 0.01);
}

TEST_F(TextDrawGpu, CharactersAppearAtTheDisplaySpeed)
{
    struct Case {
        const wchar_t* text;
        std::vector<float> times;
    };
    const Case cases[] = {
        { L"ab<w1>c", { 0.0f, 0.1f, 1.2f } },
        { L"ab<w*1>c", { 0.0f, 0.1f, 2.2f } }, // one second per character counted so far
        { L"a<r0>bc", { 0.0f, 0.1f, 0.1f } }, // speed 0 shows the rest at once
        { L"a<r0>b<r>c", { 0.0f, 0.1f, 0.1f } }, // an empty speed restores the object's
        { L"a\U0001F600b", { 0.0f, 0.1f, 0.2f } }, // one character outside the BMP
    };
    for (const Case& c : cases) {
        TextDrawSettings settings = settingsFor(c.text);
        settings.speed = 10;
        settings.time = 100;
        TextDraw draw(fonts(), settings);
        std::vector<float> times;
        draw.outputCharacters({},
            [&](std::unique_ptr<ResourceBuffer>, int32_t, float time, float, float, float) { times.push_back(time); });
        ASSERT_EQ(times.size(), c.times.size()) << testing::PrintToString(std::wstring(c.text));
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-5) << testing::PrintToString(std::wstring(c.text)) << i;
    }
}

TEST(TextDrawTest, EmptyTextMakesNoImage)
{
    for (const wchar_t* text : { L"", L"<s30>", L"\n\n" }) {
        TextDraw draw(fonts(), settingsFor(text));
        EXPECT_EQ(draw.drawCanvas({}).width(), 0u);
    }
}

TEST(TextDrawTest, MissingFontFallsBackWithAWarning)
{
    TestSupport::LogCapture log;
    TextDrawSettings settings = settingsFor(L"あ");
    settings.fontName = L"No Such Font";
    EXPECT_NEAR(measure(settings).width, 20, 0.01);
    bool warned = false;
    for (const TestSupport::LoggedLine& line : log.lines())
        warned = warned || line.text.find("font not found: No Such Font") != std::string::npos;
    EXPECT_TRUE(warned);
}

// A position tag far away would ask for an image beyond the GPU's texture size and the
// memory budget: the image is cut to the limit, with a warning.
TEST(TextDrawTest, HugeImagesAreCutToTheLimit)
{
    TestSupport::LogCapture log;
    TextDraw draw(fonts(), settingsFor(L"あ<p16000,16000>あ"));
    const Platform::Paint::Canvas canvas = draw.drawCanvas({ 1024, 1024 * 512 * 8 });
    EXPECT_EQ(canvas.width(), 1024u);
    EXPECT_EQ(canvas.height(), 512u);
    bool warned = false;
    for (const TestSupport::LoggedLine& line : log.lines())
        warned = warned || line.text.find("over the limit") != std::string::npos;
    EXPECT_TRUE(warned);
    // The part that fits is still drawn.
    float pixel[4];
    float most = 0;
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 30; ++x) {
            TestSupport::canvasPixel(canvas, x, y, pixel);
            most = std::max(most, pixel[3]);
        }
    EXPECT_GT(most, 0.9f);
}

struct GoldenCase {
    const char* name;
    const wchar_t* text;
    bool vertical;
    float edgeRatio;
    float shadow;
};

class TextDrawGolden : public ::testing::TestWithParam<GoldenCase> { };

TEST_P(TextDrawGolden, MatchesItsGolden)
{
    const GoldenCase& c = GetParam();
    TextDrawSettings settings = settingsFor(c.text, 24);
    settings.vertical = c.vertical;
    settings.edgeRatio = c.edgeRatio;
    settings.shadowFactor = c.shadow;
    settings.colour[0] = 1;
    settings.colour[1] = 0.9f;
    settings.colour[2] = 0.2f;
    settings.secondaryColour[2] = 0.6f;
    TextDraw draw(fonts(), settings);
    const Platform::Paint::Canvas canvas = draw.drawCanvas({});
    EXPECT_TRUE(MediaTest::matchesGolden(std::string("text-") + c.name, toImage(canvas), 0.06f));
}

INSTANTIATE_TEST_SUITE_P(Pictures, TextDrawGolden,
    ::testing::Values(GoldenCase { "japanese", L"日本語のテキスト、描画。", false, 0, 0 },
        GoldenCase { "tags",
            L"<#ff0000>red<#> <s36>big<s> <s,,B>bold<s> <s,,I>it<s> <s,,S>strike<s>\n<@DejaVu Sans>font<@> <p+8,+0>"
            L"moved",
            false, 0, 0 },
        GoldenCase { "vertical", L"縦書き、「テスト」。\nー行目", true, 0, 0 },
        GoldenCase { "edge-shadow", L"影と縁 Edge", false, 0.12f, 1.0f },
        GoldenCase { "edge", L"縁取り", false, 0.15f, 0 }),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Glyphs of a colour face are drawn as their own pictures, scaled to the size, in
// their own colours and without edge or shadow; across and down alike.
TEST(TextDrawTest, ColourGlyphsKeepTheirColours)
{
    TextDrawSettings settings = settingsFor(L"😀🍣", 40);
    settings.fontName = L"Noto Color Emoji";
    ASSERT_TRUE(fonts().find(settings.fontName)) << "the colour emoji font is installed by scripts/setup-deps";
    settings.edgeRatio = 0.2f;
    settings.shadowFactor = 1;
    TextDraw draw(fonts(), settings);
    const Platform::Paint::Canvas canvas = draw.drawCanvas({});
    ASSERT_EQ(draw.getCharacterCount(), 2);
    EXPECT_NEAR(TextDrawProbe::getWidth(draw), 2 * 40 * 1.17, 12); // the strike's advance is wider than its size
    const TestSupport::Image image = toImage(canvas);
    // The face is yellow somewhere and the sushi has red in it: no single colour was used.
    size_t yellow = 0, red = 0;
    for (const TestSupport::Rgba& p : image.pixels) {
        if (p.a > 0.9f && p.r > 0.8f && p.g > 0.6f && p.b < 0.3f)
            ++yellow;
        if (p.a > 0.9f && p.r > 0.7f && p.g < 0.4f && p.b < 0.4f)
            ++red;
    }
    EXPECT_GT(yellow, 100u);
    EXPECT_GT(red, 20u);
    EXPECT_TRUE(MediaTest::matchesGolden("text-colour-glyphs", image, 0.06f));

    settings.vertical = true;
    TextDraw down(fonts(), settings);
    const Platform::Paint::Canvas column = down.drawCanvas({});
    EXPECT_GT(column.height(), column.width());
}

// Each character becomes its own picture, placed at its centre in the whole text.
TEST_F(TextDrawGpu, PerCharacterModeHandsOutEachCharacter)
{
    TextDrawSettings settings = settingsFor(L"あい\nう", 24);
    settings.colour[1] = settings.colour[2] = 0;
    settings.edgeRatio = 0.1f;
    TextDraw draw(fonts(), settings);
    struct Output {
        int32_t index;
        float x, y;
        TestSupport::Image image;
    };
    std::vector<Output> outputs;
    draw.outputCharacters(
        {}, [&](std::unique_ptr<ResourceBuffer> buffer, int32_t index, float, float x, float y, float) {
            outputs.push_back({ index, x, y, TestSupport::readImage(buffer->getTexture()) });
        });
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[2].index, 2);
    EXPECT_NEAR(outputs[1].x - outputs[0].x, 24, 0.01);
    EXPECT_NEAR(outputs[0].y, outputs[1].y, 0.01);
    EXPECT_GT(outputs[2].y, outputs[0].y + 20);
    uint32_t width = 0;
    uint32_t height = 0;
    for (const Output& output : outputs) {
        width += output.image.width;
        height = std::max(height, output.image.height);
    }
    TestSupport::Image sheet(width, height, std::vector<TestSupport::Rgba>(size_t { width } * height));
    uint32_t x = 0;
    for (const Output& output : outputs) {
        MediaTest::placeImage(sheet, output.image, x, 0);
        x += output.image.width;
    }
    EXPECT_TRUE(MediaTest::matchesGolden("text-per-character", sheet, 0.06f));
}

} // namespace
} // namespace Media
