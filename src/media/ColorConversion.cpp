// Colour conversions shared by the colour pane, colour items, palettes, text tags and scripts.
#include "media/ColorConversion.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "foundation/TextScan.h"

namespace Media {

// Converts colours between RGB and HSV, from float channels to bytes, and to and from hexadecimal
// text. The narrow and wide parsers share templates: blanks are trimmed, the length is checked,
// then hexPair reads two digits at a time. parseString scales the pairs to 0..1 for the float
// colours, while parseBytes leaves them as 0..255 for the component forms. Nothing here keeps
// state between calls.
ColorHSV rgbToHsv(const ColorRGB& rgb)
{
    const float r = rgb.r, g = rgb.g, b = rgb.b;
    float max, d, h;
    if (r >= g && r >= b) {
        max = r;
        d = max - std::fmin(g, b);
        // For a grey, d is 0 and this division has no usable result; the test of d below discards
        // it and the hue stays 0.
        h = (g - b) / d;
    } else if (g >= b) {
        max = g;
        d = max - std::fmin(r, b);
        h = (b - r) / d + 2;
    } else {
        max = b;
        d = max - std::fmin(r, g);
        h = (r - g) / d + 4;
    }
    ColorHSV hsv;
    if (d > 0) {
        hsv.h = std::fmod(h / 6, 1.0f);
        // Reds leaning to blue come out negative: 1, 0, 0.5 gives h = −0.5, then −0.083, and one
        // turn more makes 0.917.
        if (hsv.h < 0)
            hsv.h += 1;
    }
    hsv.s = max > 0 ? d / max : 0;
    hsv.v = max;
    return hsv;
}

ColorRGBA hsvToRgb(const ColorHSV& hsv)
{
    // The hue becomes a position in six sectors. 0.25 gives 1.5: with s and v at 1, c is 0 and x
    // is 1, so the second sector returns 0.5, 1, 0.
    float a = std::fmod(hsv.h, 1.0f) * 6;
    if (a < 0)
        a += 6;
    const float v = hsv.v;
    // c is the lowest channel and x the distance from it to the highest; each sector holds one
    // channel at v, one at c and ramps the third.
    const float c = (1 - hsv.s) * v;
    const float x = v - c;
    if (a < 1)
        return { v, c + x * a, c, 1 };
    if (a < 2)
        return { c + x * (2 - a), v, c, 1 };
    if (a < 3)
        return { c, v, c + x * (a - 2), 1 };
    if (a < 4)
        return { c, c + x * (4 - a), v, 1 };
    if (a < 5)
        return { c + x * (a - 4), c, v, 1 };
    // A tiny negative hue can round to exactly 6 after the wrap; it lands here and gives red, the
    // same as hue 0.
    return { v, c, c + x * (6 - a), 1 };
}

namespace {

uint8_t toByte(float channel)
{
    const float v = std::round(channel * 255);
    // Written as a negation so that NaN, which fails every comparison, also gives 0. Both limits
    // are tested before the cast because converting an out-of-range float to a byte is undefined.
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// One pair read from its leading hexadecimal digits, as a base-16 number
// conversion does; a sign or blank in front is not a number here.
template <typename Char> int hexPair(std::basic_string_view<Char> pair)
{
    // The pair must hold two characters; the callers check the text length first. "1f" gives 31,
    // "7g" gives 7 and "g7" throws.
    const int high = System::hexDigit(static_cast<wchar_t>(pair[0]));
    if (high < 0)
        throw std::invalid_argument("RGB argument is not hexadecimal.");
    const int low = System::hexDigit(static_cast<wchar_t>(pair[1]));
    return low < 0 ? high : high * 16 + low;
}

template <typename Char> std::basic_string_view<Char> trimBlanks(std::basic_string_view<Char> text)
{
    const auto first = text.find_first_not_of(Char(' '));
    if (first == text.npos)
        return {};
    // Only spaces count as blanks, not tabs. In "  ff0000 " the first digit is at 2 and the last
    // at 7, so the length is 7 − 2 + 1 = 6.
    return text.substr(first, text.find_last_not_of(Char(' ')) - first + 1);
}

[[noreturn]] void throwInvalid() { throw std::runtime_error("RGB argument is invalid."); }

template <typename Char> ColorRGBA parseString(std::basic_string_view<Char> text)
{
    text = trimBlanks(text);
    if (text.size() != 6 && text.size() != 8)
        throwInvalid();
    // Six digits fill three channels and leave alpha at 1; with eight, a last pair of "40" makes
    // alpha 64 / 255, about 0.25.
    std::array<float, 4> channels { 0, 0, 0, 1 };
    for (size_t i = 0; i < text.size() / 2; ++i)
        channels[i] = static_cast<float>(hexPair(text.substr(2 * i, 2))) / 255.0f;
    return { channels[0], channels[1], channels[2], channels[3] };
}

// The three components, or false for a length other than 6.
template <typename Char> bool parseBytes(std::basic_string_view<Char> text, std::array<int, 3>& out)
{
    text = trimBlanks(text);
    if (text.empty())
        throwInvalid();
    if (text.size() != 6)
        return false;
    for (size_t i = 0; i < 3; ++i)
        out[i] = hexPair(text.substr(2 * i, 2));
    return true;
}

} // namespace

RGB8 toRgb8(const ColorRGB& rgb) { return { toByte(rgb.r), toByte(rgb.g), toByte(rgb.b) }; }

std::string toHexString(const RGB8& rgb)
{
    // Six digits and the terminating zero need 7 characters.
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", rgb.r, rgb.g, rgb.b);
    return text;
}

ColorRGBA parseRgbString(std::string_view text) { return parseString(text); }

ColorRGBA parseRgbString(std::wstring_view text) { return parseString(text); }

bool parseRgbBytes(std::string_view text, int& r, int& g, int& b)
{
    // Read into a local array first: a bad second or third pair throws after earlier ones were
    // stored, and the caller's components must not change then.
    std::array<int, 3> values {};
    if (!parseBytes(text, values))
        return false;
    r = values[0];
    g = values[1];
    b = values[2];
    return true;
}

bool parseRgbBytes(std::wstring_view text, uint8_t& r, uint8_t& g, uint8_t& b)
{
    std::array<int, 3> values {};
    if (!parseBytes(text, values))
        return false;
    r = static_cast<uint8_t>(values[0]);
    g = static_cast<uint8_t>(values[1]);
    b = static_cast<uint8_t>(values[2]);
    return true;
}

} // namespace Media
