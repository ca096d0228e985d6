// Colour conversions: RGB <-> HSV, float <-> 8-bit colours, and colours as hexadecimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Media {

struct RGB8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// Colour channels in 0..1.
struct ColorRGB {
    float r = 0;
    float g = 0;
    float b = 0;
};

struct ColorRGBA {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};

// Hue in 0..1 for a full turn (0 = red), saturation and value in 0..1.
struct ColorHSV {
    float h = 0;
    float s = 0;
    float v = 0;
};

ColorHSV rgbToHsv(const ColorRGB& rgb);
// The hue wraps (1.25 is 0.25, -0.25 is 0.75); alpha is 1.
ColorRGBA hsvToRgb(const ColorHSV& hsv);
// Each channel * 255, rounded half away from zero, limited to 0..255 (NaN gives 0).
RGB8 toRgb8(const ColorRGB& rgb);
// Six lower-case hexadecimal digits, "rrggbb".
std::string toHexString(const RGB8& rgb);

// "RRGGBB" (alpha 1) or "RRGGBBAA", blanks at both ends ignored. Another length, or
// only blanks, throws "RGB argument is invalid."; a pair that does not begin with a
// hexadecimal digit throws std::invalid_argument (a pair is read from its leading digits).
ColorRGBA parseRgbString(std::string_view text);
ColorRGBA parseRgbString(std::wstring_view text);
// "RRGGBB" into three components; returns false and leaves them unchanged for any
// other non-empty length. Only blanks throws "RGB argument is invalid."; a bad pair
// throws std::invalid_argument before anything is written.
bool parseRgbBytes(std::string_view text, int& r, int& g, int& b);
bool parseRgbBytes(std::wstring_view text, uint8_t& r, uint8_t& g, uint8_t& b);

} // namespace Media
