/*
 * Checks the colour conversions between float RGB, HSV, 8-bit components and hexadecimal text. HSV
 * results are held against a second formula written here, against hand-worked values and against a
 * round trip. The parsing tests feed the same kind of text to the narrow and wide overloads and
 * keep apart three outcomes: a value, a plain refusal and an exception. The parser that writes
 * into the caller's variables must also leave them untouched unless the whole text is good.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "media/ColorConversion.h"

namespace {

// Textbook HSV -> RGB by sector (independent of the implementation's a/c/x form).
Media::ColorRGB referenceHsvToRgb(double h, double s, double v)
{
    // Drops whole turns, also for negative hues: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    h = h - std::floor(h);
    const double sector = h * 6;
    // A tiny negative hue can round to exactly 1 above, which makes the sector 6; the remainder
    // brings it back to row 0 instead of reading past the table.
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const double f = sector - std::floor(sector);
    // For h 0.25, s 0.7, v 0.9 the sector is 1.5, so i is 1 and f is 0.5; p is 0.27 and q is
    // 0.585, and row 1 gives (0.585, 0.9, 0.27).
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double table[6][3] = { { v, t, p }, { q, v, p }, { p, v, t }, { p, q, v }, { t, p, v }, { v, p, q } };
    return { static_cast<float>(table[i][0]), static_cast<float>(table[i][1]), static_cast<float>(table[i][2]) };
}

} // namespace

TEST(ColorConversion, RgbToHsv)
{
    struct Case {
        Media::ColorRGB rgb;
        float h, s, v;
    };
    // Hues are sixths of a turn. For (0.2, 0.4, 0.3) green is largest and the spread is 0.2, so
    // the hue is (2 + 0.1 / 0.2) / 6 = 5/12 and the saturation 0.2 / 0.4. Greys have no hue and
    // black has no saturation either; both are expected as 0 rather than as a division by zero.
    const Case cases[] = {
        { { 1, 1, 1 }, 0, 0, 1 },
        { { 0, 0, 0 }, 0, 0, 0 },
        { { 0, 0, 1 }, 4.0f / 6, 1, 1 },
        { { 1, 0, 0 }, 0, 1, 1 },
        { { 0, 1, 0 }, 2.0f / 6, 1, 1 },
        { { 1, 1, 0 }, 1.0f / 6, 1, 1 }, // red/green tie goes to red
        { { 0, 1, 1 }, 3.0f / 6, 1, 1 }, // green/blue tie goes to green
        { { 1, 0, 0.5f }, 11.0f / 12, 1, 1 }, // negative hue wraps into 0..1
        { { 0.5f, 0.25f, 0.25f }, 0, 0.5f, 0.5f },
        { { 0.2f, 0.4f, 0.3f }, 5.0f / 12, 0.5f, 0.4f },
    };
    for (const auto& c : cases) {
        const auto hsv = Media::rgbToHsv(c.rgb);
        EXPECT_NEAR(hsv.h, c.h, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(hsv.s, c.s, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(hsv.v, c.v, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
    }
}

TEST(ColorConversion, HsvToRgbMatchesReferenceAndWraps)
{
    // Three full turns in steps of 1/48 give about eight samples per sector, so sector edges and
    // interiors are both met, below 0 and above 1 too.
    for (double h = -1.0; h <= 2.0; h += 1.0 / 48) {
        for (float s : { 0.0f, 0.3f, 1.0f }) {
            for (float v : { 0.0f, 0.6f, 1.0f }) {
                const auto rgb = Media::hsvToRgb({ static_cast<float>(h), s, v });
                const auto expected = referenceHsvToRgb(h, s, v);
                EXPECT_NEAR(rgb.r, expected.r, 1e-5) << h << " " << s << " " << v;
                EXPECT_NEAR(rgb.g, expected.g, 1e-5) << h << " " << s << " " << v;
                EXPECT_NEAR(rgb.b, expected.b, 1e-5) << h << " " << s << " " << v;
                EXPECT_EQ(rgb.a, 1.0f);
            }
        }
    }
    // These hues are exact in binary, so taking off a whole turn loses nothing and the results can
    // be compared for equality.
    const auto a = Media::hsvToRgb({ 1.25f, 0.7f, 0.9f }), b = Media::hsvToRgb({ 0.25f, 0.7f, 0.9f });
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
    const auto c = Media::hsvToRgb({ -0.25f, 0.7f, 0.9f }), d = Media::hsvToRgb({ 0.75f, 0.7f, 0.9f });
    EXPECT_EQ(c.r, d.r);
    EXPECT_EQ(c.g, d.g);
    EXPECT_EQ(c.b, d.b);
}

TEST(ColorConversion, RoundTripThroughHsv)
{
    // The grid includes black and white, whose hue is arbitrary: they must still come back
    // unchanged.
    for (float r : { 0.0f, 0.1f, 0.5f, 1.0f })
        for (float g : { 0.0f, 0.35f, 1.0f })
            for (float b : { 0.0f, 0.8f, 1.0f }) {
                const auto hsv = Media::rgbToHsv({ r, g, b });
                const auto back = Media::hsvToRgb(hsv);
                EXPECT_NEAR(back.r, r, 1e-6);
                EXPECT_NEAR(back.g, g, 1e-6);
                EXPECT_NEAR(back.b, b, 1e-6);
            }
}

TEST(ColorConversion, ToRgb8)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        uint8_t out;
    };
    // Scaling rounds to nearest: 0.5 × 255 = 127.5 gives 128 and 0.25 × 255 = 63.75 gives 64.
    // Values outside 0..1 are clamped, and NaN must land on 0.
    const Case cases[] = { { 0.5f, 128 }, { 1.2f, 255 }, { -0.1f, 0 }, { 0, 0 }, { 1, 255 }, { 0.25f, 64 },
        { 100.0f / 255, 100 }, { nan, 0 }, { std::numeric_limits<float>::infinity(), 255 } };
    for (const auto& c : cases) {
        const auto rgb = Media::toRgb8({ c.in, 0, 1 });
        EXPECT_EQ(rgb.r, c.out) << c.in;
        EXPECT_EQ(rgb.g, 0);
        EXPECT_EQ(rgb.b, 255);
    }
}

TEST(ColorConversion, ToHexString)
{
    // Each component takes two lower-case digits, so 0 is written "00" and the text keeps its
    // length of six.
    EXPECT_EQ(Media::toHexString({ 255, 0, 16 }), "ff0010");
    EXPECT_EQ(Media::toHexString({ 0, 0, 0 }), "000000");
    EXPECT_EQ(Media::toHexString({ 0xAB, 0xCD, 0xEF }), "abcdef");
}

TEST(ColorConversion, ParseRgbString)
{
    struct Case {
        const char* text;
        float r, g, b, a;
    };
    // Outer blanks are ignored and case does not matter. Six digits mean alpha 1; with eight, the
    // last pair is alpha, so "80" gives 128/255.
    const Case cases[] = {
        { "  ff8000  ", 1, 128.0f / 255, 0, 1 }, { "ff800080", 1, 128.0f / 255, 0, 128.0f / 255 },
        { "FFfF00", 1, 1, 0, 1 }, { "1z0000", 1.0f / 255, 0, 0, 1 }, // a pair is read from its leading digits
    };
    for (const auto& c : cases) {
        // The wide text is made by widening each character, which is enough because the cases are
        // plain ASCII.
        for (const auto& rgba : { Media::parseRgbString(std::string(c.text)),
                 Media::parseRgbString(std::wstring(c.text, c.text + std::char_traits<char>::length(c.text))) }) {
            EXPECT_FLOAT_EQ(rgba.r, c.r) << c.text;
            EXPECT_FLOAT_EQ(rgba.g, c.g) << c.text;
            EXPECT_FLOAT_EQ(rgba.b, c.b) << c.text;
            EXPECT_FLOAT_EQ(rgba.a, c.a) << c.text;
        }
    }
}

TEST(ColorConversion, ParseRgbStringErrors)
{
    // These fail by length after trimming: 3, 0, 0, 7, 10 and 7 characters. An inner blank counts,
    // so "ff 8000" has seven.
    for (const char* text : { "fff", "", "    ", "ff80001", "ff8000ff00", "ff 8000" }) {
        try {
            Media::parseRgbString(std::string(text));
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const std::invalid_argument&) {
            // A wrong length must not be reported as invalid_argument, the type kept for bad
            // digits. This handler has to stand before the one for std::exception, its base, or it
            // would never be reached.
            ADD_FAILURE() << "wrong exception for '" << text << "'";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "RGB argument is invalid.") << text;
        }
    }
    // Pairs that do not begin with a hexadecimal digit, including signs and inner blanks.
    for (const char* text : { "gg0000", "00-100", "00 f00", "+f0000", "0000zz00" })
        EXPECT_THROW(Media::parseRgbString(std::string(text)), std::invalid_argument) << text;
    // The escape takes exactly four digits, so this is é followed by "f0000": six characters,
    // right in length but wrong in its first pair.
    EXPECT_THROW(Media::parseRgbString(std::wstring(L"\u00e9f0000")), std::invalid_argument);
}

TEST(ColorConversion, ParseRgbBytes)
{
    struct Case {
        const char* text;
        bool written;
        int r, g, b; // afterwards; 1, 2, 3 when left unchanged
    };
    // Only six digits are accepted here. Eight, which parseRgbString reads as a colour with alpha,
    // return false and write nothing, since there is no component to take the alpha.
    const Case cases[] = {
        { " ff0010 ", true, 255, 0, 16 },
        { "fff", false, 1, 2, 3 },
        { "ff00100", false, 1, 2, 3 },
        { "ff001000", false, 1, 2, 3 },
    };
    for (const auto& c : cases) {
        int r = 1, g = 2, b = 3;
        EXPECT_EQ(Media::parseRgbBytes(std::string(c.text), r, g, b), c.written) << c.text;
        EXPECT_EQ(r, c.r) << c.text;
        EXPECT_EQ(g, c.g) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        uint8_t rb = 1, gb = 2, bb = 3;
        const std::string narrow(c.text);
        EXPECT_EQ(Media::parseRgbBytes(std::wstring(narrow.begin(), narrow.end()), rb, gb, bb), c.written) << c.text;
        EXPECT_EQ(rb, c.r) << c.text;
        EXPECT_EQ(gb, c.g) << c.text;
        EXPECT_EQ(bb, c.b) << c.text;
    }
}

TEST(ColorConversion, ParseRgbBytesErrorsLeaveComponents)
{
    // Blank text throws, whereas other wrong lengths only return false.
    for (const char* text : { "", "   " }) {
        int r = 1, g = 2, b = 3;
        try {
            Media::parseRgbBytes(std::string(text), r, g, b);
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "RGB argument is invalid.");
        }
    }
    // A bad third pair must not leave the first two written.
    int r = 1, g = 2, b = 3;
    EXPECT_THROW(Media::parseRgbBytes(std::string("ffffgg"), r, g, b), std::invalid_argument);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    uint8_t rb = 1, gb = 2, bb = 3;
    // The second pair is "-1", so a parser that stored each pair as it went would already have
    // changed rb to 255.
    EXPECT_THROW(Media::parseRgbBytes(std::wstring(L"ff-100"), rb, gb, bb), std::invalid_argument);
    EXPECT_EQ(rb, 1);
    EXPECT_EQ(gb, 2);
}
